/*
 * Checks how zlt::State keeps the clip, the snap setting and the numbered library slots in one
 * juce::ValueTree. Each test builds a State, either empty or around a tree from stateWith(), runs
 * one of its steps, and then looks at the raw properties as well as the getters, so that both the
 * stored text and the value read from it are pinned. Inputs often spell property names as plain
 * strings while expectations use the identifiers of State, which also fixes the spelling in stored
 * data.
 */
#include "tools/zlt/model/State.h"

#include <gtest/gtest.h>

namespace
{
// A property left out of the list is absent from the tree, which is not the same as one set to an
// empty string. The migration and default tests depend on that difference.
juce::ValueTree stateWith (std::initializer_list<std::pair<const char*, const char*>> properties)
{
    juce::ValueTree tree (zlt::State::ZLT_STATE);
    for (const auto& [name, value] : properties)
        tree.setProperty (name, value, nullptr);
    return tree;
}
} // namespace

// An existing chipContent wins. Otherwise the side named by transferMode is taken, or Export if no
// mode is stored, and the other side steps in when that one has no clip: A alone with mode Export
// still gives A. Two empty legacy texts leave no chipContent at all.
TEST (ZltState, LegacyClipsFoldIntoTheClipOfTheStoredDirection)
{
    const struct
    {
        std::initializer_list<std::pair<const char*, const char*>> stored;
        const char* expected; // nullptr: no "chipContent" afterwards
    } cases[] = {
        { { { "importChipContent", "A" }, { "exportChipContent", "B" }, { "transferMode", "Import" } }, "A" },
        { { { "importChipContent", "A" }, { "exportChipContent", "B" }, { "transferMode", "Export" } }, "B" },
        { { { "importChipContent", "A" }, { "exportChipContent", "B" } }, "B" },
        { { { "importChipContent", "A" }, { "transferMode", "Export" } }, "A" },
        { { { "exportChipContent", "B" }, { "transferMode", "Import" } }, "B" },
        { { { "importChipContent", "A" }, { "exportChipContent", "B" }, { "chipContent", "C" } }, "C" },
        { { { "importChipContent", "" }, { "exportChipContent", "" } }, nullptr },
    };
    for (const auto& c : cases)
    {
        zlt::State state (stateWith (c.stored));
        state.migrateLegacyChipContent();
        const auto tree = state.getTree();
        // The rows have no names, so a failure prints the migrated tree to show which one it was.
        SCOPED_TRACE (tree.toXmlString());
        EXPECT_FALSE (tree.hasProperty (zlt::State::importChipContent));
        EXPECT_FALSE (tree.hasProperty (zlt::State::exportChipContent));
        if (c.expected == nullptr)
            EXPECT_FALSE (tree.hasProperty (zlt::State::chipContent));
        else
            EXPECT_EQ (tree[zlt::State::chipContent].toString(), c.expected);
    }
}

// Absence triggers the default, not emptiness: a property that exists is kept even when its text
// is empty.
TEST (ZltState, SnapDefaultFillsOnlyAnAbsentSetting)
{
    zlt::State fresh;
    fresh.ensureSnapSettingsDefault();
    EXPECT_EQ (fresh.getTree()[zlt::State::snapSettings].toString(), "Sixteenth");

    zlt::State empty (stateWith ({ { "snapSettings", "" } }));
    empty.ensureSnapSettingsDefault();
    EXPECT_TRUE (empty.getTree().hasProperty (zlt::State::snapSettings));
    EXPECT_EQ (empty.getTree()[zlt::State::snapSettings].toString(), "");

    zlt::State chosen (stateWith ({ { "snapSettings", "off:Quarter" } }));
    chosen.ensureSnapSettingsDefault();
    EXPECT_EQ (chosen.getTree()[zlt::State::snapSettings].toString(), "off:Quarter");
}

TEST (ZltState, ClipTextIsIndentedJsonAndBadTextReadsAsNoClip)
{
    zlt::State state;
    // 0.1 has no exact binary form, so it shows whether a fraction survives being written as text
    // and parsed again.
    state.setChipContentVar (juce::JSON::parse (R"({"staffList": [{"n": 0.1}], "totalTicks": 256})"));
    const auto text = state.getTree()[zlt::State::chipContent].toString();
    EXPECT_TRUE (text.containsChar ('\n')) << text;
    EXPECT_EQ ((int) state.getChipContentVar()["totalTicks"], 256);
    EXPECT_DOUBLE_EQ ((double) state.getActiveChipContentVar()["staffList"][0]["n"], 0.1);

    // Void and undefined both become an empty text, and the property itself stays in the tree.
    for (const juce::var& none : { juce::var(), juce::var::undefined() })
    {
        state.setChipContentVar (none);
        EXPECT_TRUE (state.getTree().hasProperty (zlt::State::chipContent));
        EXPECT_EQ (state.getTree()[zlt::State::chipContent].toString(), "");
        EXPECT_TRUE (state.getChipContentVar().isVoid());
    }

    // getTree() hands out a ValueTree that refers to the state's own data, so this write reaches
    // the state without passing through its setter.
    state.getTree().setProperty (zlt::State::chipContent, "{broken", nullptr);
    EXPECT_TRUE (state.getChipContentVar().isVoid());
    EXPECT_EQ (state.getTree()[zlt::State::chipContent].toString(), "{broken"); // kept until the next store
    EXPECT_TRUE (zlt::State().getChipContentVar().isVoid());
}

TEST (ZltState, LibrarySlotsAreCreatedInOrderOfFirstStoreAndFoundByNumber)
{
    zlt::State state;
    auto library = state.getOrCreateClipLibrary();
    EXPECT_EQ (state.getTree().getNumChildren(), 1);
    EXPECT_EQ (state.getOrCreateClipLibrary().getTree(), library.getTree()); // not created twice
    EXPECT_FALSE (library.findItemList().has_value());
    EXPECT_FALSE (library.findItemByNumber (4).has_value());

    // The third store finds the item made by the first, so the list holds two children, in the
    // order 4, 2, and slot 4 ends with 44.
    auto four = library.getOrCreateItemByNumber (4);
    four.setChipContentVar (juce::JSON::parse (R"({"a": 4})"));
    library.getOrCreateItemByNumber (2).setChipContentVar (juce::JSON::parse (R"({"a": 2})"));
    library.getOrCreateItemByNumber (4).setChipContentVar (juce::JSON::parse (R"({"a": 44})"));

    auto list = library.findItemList();
    ASSERT_TRUE (list.has_value());
    ASSERT_EQ (list->getNumChildren(), 2);
    EXPECT_EQ ((int) list->getChild (0)[zlt::ClipLibraryItem::number], 4); // never sorted
    EXPECT_EQ ((int) list->getChild (1)[zlt::ClipLibraryItem::number], 2);
    EXPECT_EQ ((int) library.findItemByNumber (4)->getChipContentVar()["a"], 44);

    // Of two items with one number the first in child order counts; an
    // item without a number is number -1.
    juce::ValueTree twin (zlt::ClipLibraryItem::CLIP_LIBRARY_ITEM);
    twin.setProperty (zlt::ClipLibraryItem::number, 2, nullptr);
    // With the next line the list reads 4, 2, 2 and one item without a number, at indexes 0 to 3.
    // Storing to number 2 must reach index 1 and leave the twin at index 2 without a clip.
    list->appendChild (twin, nullptr);
    list->appendChild (juce::ValueTree (zlt::ClipLibraryItem::CLIP_LIBRARY_ITEM), nullptr);
    library.getOrCreateItemByNumber (2).setChipContentVar (juce::JSON::parse (R"({"a": 22})"));
    EXPECT_EQ ((int) zlt::ClipLibraryItem (list->getChild (1)).getChipContentVar()["a"], 22);
    EXPECT_TRUE (zlt::ClipLibraryItem (twin).getChipContentVar().isVoid());
    EXPECT_EQ (library.findItemByNumber (-1)->getTree(), list->getChild (3));
    EXPECT_EQ (list->getNumChildren(), 4);
}
