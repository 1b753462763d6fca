/*
 * Checks the wrappers that keep Oxtera's window state in value trees, with no window or host
 * involved. A wrapper and the test's own tree handle share the same underlying data, so the tests
 * set values through one and read them through the other. That way they pin both the stored text
 * and the meaning the getters give it, including the fallback for text that does not parse. Tempo
 * state is filled with defaults when it is created, while the arrangement's children stay empty
 * and leave defaults to their getters.
 */
#include "tools/oxt/model/OxtState.h"
#include "tools/oxt/model/Ids.h"

#include <gtest/gtest.h>

using namespace oxt;

TEST (OxtTempoState, AFreshStateGetsEveryDefaultAndKeepsPresentValues)
{
    juce::ValueTree root (ids::OXT_STATE);
    // The OxtState is a temporary; the tempo wrapper outlives it because a ValueTree is a
    // reference-counted handle on shared data.
    auto tempo = OxtState (root).getOrCreateTempoState();
    const auto tree = tempo.getValueTree();

    EXPECT_EQ (tree[ids::show].toString(), "");
    EXPECT_EQ (tree[ids::bpmViewRange].toString(), "0,200");
    EXPECT_EQ (tree[ids::nodeReachShape].toString(), "J");
    EXPECT_TRUE (static_cast<bool> (tree[ids::chompMode]));
    EXPECT_EQ (tree[ids::togglePosition].toString(), "T");
    EXPECT_TRUE (tempo.getSnapping().isEnabled());
    // At 256 ticks to a quarter note, 64 is a sixteenth.
    EXPECT_EQ (tempo.getSnapping().getTicks(), 64);
    EXPECT_EQ (root.getNumChildren(), 1) << "only the tempo state was asked for";

    // A user's settings survive a second wrapper; an empty SNAPPING stays empty.
    juce::ValueTree saved (ids::TEMPO_STATE);
    saved.setProperty (ids::show, "showTempo", nullptr);
    saved.setProperty (ids::togglePosition, "B", nullptr);
    saved.setProperty (ids::chompMode, false, nullptr);
    saved.appendChild (juce::ValueTree (ids::SNAPPING), nullptr);
    OxtTempoState again (saved);
    EXPECT_EQ (again.getShow(), OxtTempoState::Shown);
    EXPECT_EQ (again.getToggleSizePosition(), OxtTempoState::Bottom);
    EXPECT_FALSE (again.getChompMode());
    EXPECT_EQ (saved.getChildWithName (ids::SNAPPING).getNumProperties(), 0);
}

TEST (OxtTempoState, TextFormsReadBackAndMalformedTextsFallBack)
{
    juce::ValueTree tree (ids::TEMPO_STATE);
    OxtTempoState tempo (tree);

    struct Case
    {
        const char* show;
        OxtTempoState::Show expected;
    };
    // The match is exact and case-sensitive, and everything else reads as hidden.
    for (const auto& c : { Case { "showTempo", OxtTempoState::Shown }, Case { "", OxtTempoState::Hidden }, Case { "ShowTempo", OxtTempoState::Hidden }, Case { "1", OxtTempoState::Hidden } })
        EXPECT_EQ (OxtTempoState::Show_fromString (c.show), c.expected) << c.show;

    // Positions outside 1 to 3 are stored as empty text, which reads back as 1, so 7 does not
    // survive the round trip.
    for (const auto& [position, text, readBack] : std::vector<std::tuple<int, const char*, int>> {
             { 1, "T", 1 }, { 2, "M", 2 }, { 3, "B", 3 }, { 0, "", 1 }, { 7, "", 1 } })
    {
        tempo.setToggleSizePosition (position);
        EXPECT_EQ (tree[ids::togglePosition].toString(), text) << position;
        EXPECT_EQ (tempo.getToggleSizePosition(), readBack) << position;
    }

    tempo.setNodeReachShape (ReachShape::Ramp);
    EXPECT_EQ (tree[ids::nodeReachShape].toString(), "R");
    // Set directly on the tree, since the setter only produces the short forms; the unknown word
    // reads as Jump.
    tree.setProperty (ids::nodeReachShape, "ramp", nullptr);
    EXPECT_EQ (tempo.getNodeReachShape(), ReachShape::Jump);
}

TEST (OxtTempoState, BpmViewRangeKeepsItsSpanAndFloor)
{
    struct Case
    {
        const char* text;
        const char* normalised;
    };
    // The lower end is raised to 0 first, then the upper end is pushed to at least 20 above it:
    // "-5,10" becomes 0 and 10, then "0,20". Text that is not two numbers ends at "0,20" too.
    for (const auto& c : { Case { "150,160", "150,170" }, Case { "-5,10", "0,20" }, Case { "120", "0,20" }, Case { "1,2,3", "0,20" }, Case { "x,y", "0,20" }, Case { "40,300", "40,300" } })
        EXPECT_EQ (TempoBpmViewRange::fromString (c.text).toString(), c.normalised) << c.text;

    juce::ValueTree tree (ids::TEMPO_STATE);
    OxtTempoState tempo (tree);
    tempo.setBpmViewRange ({ 140, 300 });
    // 150 is only 10 above the lower end of 140, so 160 is stored and the lower end stays put.
    tempo.utilSetUpperBpm (150);
    EXPECT_EQ (tree[ids::bpmViewRange].toString(), "140,160");

    tempo.setBpmViewRange ({ 0, 200 });
    tempo.utilSetLowerBpm (-10);
    EXPECT_EQ (tree[ids::bpmViewRange].toString(), "0,200");
}

TEST (Snapping, OffAndTicksRoundTrip)
{
    Snapping snapping (juce::ValueTree (ids::SNAPPING));

    snapping.utilSetTicksWithOff ("off");
    EXPECT_FALSE (snapping.isEnabled());
    EXPECT_EQ (snapping.utilGetTicksWithOff(), "off");

    // Snapping is off at this point, so giving a number must also switch it on again.
    snapping.utilSetTicksWithOff ("128");
    EXPECT_TRUE (snapping.isEnabled());
    EXPECT_EQ (snapping.getTicks(), 128);
    EXPECT_EQ (snapping.utilGetTicksWithOff(), "128");

    // No number: enabled with no step, which reads back as "off".
    snapping.utilSetTicksWithOff ("sixteenth");
    EXPECT_TRUE (snapping.isEnabled());
    EXPECT_EQ (snapping.utilGetTicksWithOff(), "off");
}

TEST (OxtState, ArrangementChildrenAreEmptyAndTheCameraConvertsWithItsDefaults)
{
    juce::ValueTree root (ids::OXT_STATE);
    OxtState state (root);
    EXPECT_FALSE (state.isWelcomeWizardFinished());

    auto arrangement = state.getOrCreateArrangementState();
    const auto camera = arrangement.getOrCreateCameraState();
    arrangement.getOrCreateSnapSettings();
    EXPECT_EQ (camera.getValueTree().getNumProperties(), 0);
    EXPECT_EQ (arrangement.getValueTree().getChildWithName (ids::SNAP_SETTINGS).getNumProperties(), 0);
    // ValueTree equality compares identity, not content, so a second, equally empty node would
    // fail here.
    EXPECT_EQ (state.getOrCreateArrangementState().getValueTree(), arrangement.getValueTree()) << "created once";

    // document x = view x / zoomX + scrollX: 40 pixels are one quarter note.
    EXPECT_FLOAT_EQ (40.0f / camera.getZoomX() + camera.getScrollX(), 256.0f);
}
