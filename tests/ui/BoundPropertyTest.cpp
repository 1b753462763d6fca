#include "ui/gui/BoundProperty.h"

#include "engine/values/NamedEnum.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
const juce::Identifier level { "level" };
const juce::Identifier other { "other" };

struct Heard
{
    std::vector<int> values;
    std::function<void (const int&)> callback()
    {
        return [this] (const int& v) { values.push_back (v); };
    }
};

struct SideNames
{
    enum Value : int
    {
        Left = 0,
        Right = 1
    };
    static constexpr const char* names[] = { "Left", "Right" };
    static constexpr Value fallback = Left;
};
using Side = values::NamedEnum<SideNames>;
} // namespace

// The member follows every change of its property, the callback runs once
// for each (after the member has followed), and removing the property gives
// the fallback back.
TEST (BoundProperty, FollowsItsPropertyWithOneCallbackPerChange)
{
    juce::ValueTree tree ("NODE");
    tree.setProperty (level, 3, nullptr);
    Heard heard;
    std::vector<int> seenByMember;
    gui::BoundProperty<int>* self = nullptr;
    gui::BoundProperty<int> bound (tree, level, -1, [&] (const int& v)
                                   {
        heard.values.push_back (v);
        seenByMember.push_back (self->get()); });
    self = &bound;

    EXPECT_EQ (bound.get(), 3);
    EXPECT_TRUE (bound.isSet());
    EXPECT_TRUE (heard.values.empty()); // reading at construction is not a change

    tree.setProperty (level, 7, nullptr);
    tree.setProperty (level, 7, nullptr); // the same value again is no change
    tree.setProperty (level, "12", nullptr); // as a file read gives it
    tree.removeProperty (level, nullptr);

    EXPECT_EQ (heard.values, (std::vector<int> { 7, 12, -1 }));
    EXPECT_EQ (seenByMember, heard.values);
    EXPECT_EQ (bound.get(), -1);
    EXPECT_FALSE (bound.isSet());

    bound.set (5);
    EXPECT_EQ (tree[level], juce::var (5));
    EXPECT_EQ ((int) bound, 5);
    EXPECT_EQ (heard.values.back(), 5);
}

// The id-only listeners this replaces also heard a child's property of the
// same name; only the bound property of the bound tree counts.
TEST (BoundProperty, OtherPropertiesAndOtherTreesChangeNothing)
{
    juce::ValueTree parent ("PARENT");
    juce::ValueTree tree ("NODE");
    juce::ValueTree child ("CHILD");
    parent.appendChild (tree, nullptr);
    tree.appendChild (child, nullptr);
    juce::ValueTree unrelated ("NODE");
    const auto sameSharedNode = tree; // a copy of the handle is the same tree

    Heard heard;
    gui::BoundProperty<int> bound (tree, level, 0, heard.callback());

    struct Case
    {
        const char* what;
        juce::ValueTree target;
        juce::Identifier id;
    };
    const Case cases[] = {
        { "another property of the tree", tree, other },
        { "the same name on a child", child, level },
        { "the same name on the parent", parent, level },
        { "the same name on another tree", unrelated, level },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto target = c.target;
        target.setProperty (c.id, 42, nullptr);
        EXPECT_TRUE (heard.values.empty());
        EXPECT_EQ (bound.get(), 0);
    }

    auto handle = sameSharedNode;
    handle.setProperty (level, 9, nullptr);
    EXPECT_EQ (heard.values, (std::vector<int> { 9 }));
}

// An owner that holds the property as a member hears nothing once it is
// gone, however long the tree lives on.
TEST (BoundProperty, NoCallbackAfterTheOwnerIsGone)
{
    juce::ValueTree tree ("NODE");
    Heard heard;
    struct Owner
    {
        Owner (juce::ValueTree t, Heard& h) : bound (t, level, 0, h.callback()) {}
        gui::BoundProperty<int> bound;
    };
    auto owner = std::make_unique<Owner> (tree, heard);
    tree.setProperty (level, 1, nullptr);
    owner.reset();
    tree.setProperty (level, 2, nullptr);
    tree.removeProperty (level, nullptr);
    EXPECT_EQ (heard.values, (std::vector<int> { 1 }));
}

// A view moved to another node follows that node's property from then on.
TEST (BoundProperty, RebindFollowsTheNewTreeOnly)
{
    juce::ValueTree first ("NODE");
    juce::ValueTree second ("NODE");
    first.setProperty (level, 1, nullptr);
    second.setProperty (level, 2, nullptr);
    Heard heard;
    gui::BoundProperty<int> bound (first, level, 0, heard.callback());

    bound.rebind (second);
    EXPECT_EQ (bound.get(), 2);
    first.setProperty (level, 10, nullptr);
    EXPECT_EQ (bound.get(), 2);
    second.setProperty (level, 20, nullptr);
    EXPECT_EQ (heard.values, (std::vector<int> { 20 }));
}

// A named enumeration is kept in the tree by its text, as its model writes
// it; any other text reads as its fallback.
TEST (BoundProperty, ANamedEnumReadsAndWritesItsText)
{
    juce::ValueTree tree ("NODE");
    tree.setProperty (level, "Right", nullptr);
    int calls = 0;
    gui::BoundProperty<Side> bound (tree, level, Side::Left, [&] (const Side&) { ++calls; });
    EXPECT_EQ (bound.get(), Side::Right);

    bound.set (Side::Left);
    EXPECT_EQ (tree[level].toString(), "Left");
    tree.setProperty (level, "right", nullptr);
    EXPECT_EQ (bound.get(), Side::Left);
    EXPECT_EQ (calls, 2);
}
