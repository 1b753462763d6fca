/*
 * Checks that a hit point label holding ";" is kept out of the records sent to the host, whichever
 * way it got there. Both tests take an action through begin, a change and commit into a recording
 * sender. One hands the label to the edit action's update call, the other writes it on the node
 * after the add.
 */
#include "tests/engine/product/RecordingSender.h"
#include "tools/oxt/model/Ids.h"
#include "tools/oxt/window/HitPointActions.h"

#include <gtest/gtest.h>

using namespace oxt;

namespace
{
// The bar and tick don't show in an edit's record, which is the id and the label, each closed by
// ";", as in "7;Door slams;".
HitPoint hitPoint (int id, const char* label)
{
    HitPoint hp (juce::ValueTree (ids::HITPOINT));
    auto node = hp.getValueTree();
    node.setProperty (ids::id, id, nullptr);
    node.setProperty (ids::label, label, nullptr);
    node.setProperty (ids::barId, 2, nullptr);
    node.setProperty (ids::pos, 256, nullptr);
    return hp;
}
} // namespace

// Only the form refused ";" once, so another caller could send "2;a;b;",
// which the host rejects and which empties the tool's hit points.
TEST (HitPointRecord, TheBuilderItselfRefusesALabelHoldingTheSeparator)
{
    struct Case
    {
        const char* label;
        const char* record; // "" when nothing is sent
    };
    const Case cases[] = {
        { "Door slams", "7;Door slams;" },
        { "a;b", "" },
        { ";", "" },
        { "", "7;;" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        qvtest::RecordingSender sender;
        // No case uses this label, so a refused edit that still wrote to the node would show.
        auto hp = hitPoint (7, "Before");
        actions::EditHitPoint edit;
        edit.begin();
        EXPECT_EQ (edit.updateHitPoint (hp, c.label), juce::String (c.record).isNotEmpty());
        edit.commit (sender);
        if (juce::String (c.record).isEmpty())
        {
            EXPECT_TRUE (sender.sent.empty());
            EXPECT_EQ (hp.getValueTree()[ids::label].toString(), "Before"); // the node keeps its label
        }
        else
        {
            ASSERT_EQ (sender.sent.size(), 1u);
            EXPECT_EQ (sender.sent[0].arg["dataStr"].toString(), c.record);
        }
    }
}

TEST (HitPointRecord, ANodeWhoseLabelGainedTheSeparatorElsewhereIsNotSent)
{
    qvtest::RecordingSender sender;
    HitPointList list (juce::ValueTree (ids::HITPOINTLIST));
    actions::AddHitPoint add;
    add.begin();
    auto added = add.addHitPoint (list, Poser (1, 0));
    // Goes round addHitPoint, so the separator can't be caught before the data string is built.
    added.getValueTree().setProperty (ids::label, "x;y", nullptr);
    EXPECT_EQ (add.buildDataString(), "");
    add.commit (sender);
    EXPECT_TRUE (sender.sent.empty());
}
