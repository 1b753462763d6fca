/*
 * Checks how positions and durations snap to the grid, and when the grid is bypassed. Snapping
 * asks a static query whether the bypass keys are held, so the fixture installs that query and the
 * tests set the global modifier state.
 */
#include "tools/oxt/lanes/ModifierRules.h"
#include "tools/oxt/model/Ids.h"
#include "tools/oxt/model/SnapSettings.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

using namespace oxt;

namespace
{
class SnapSettingsTest : public ::testing::Test
{
protected:
    // The tool gives the model its keyboard query; so does this fixture.
    void SetUp() override { SnapSettings::setGridBypassQuery (&lanes::isGridBypassHeld); }

    // Both the modifiers and the query outlive the fixture, so leaving them set would change later
    // tests.
    void TearDown() override
    {
        juce::ModifierKeys::currentModifiers = {};
        SnapSettings::setGridBypassQuery (nullptr);
    }

    juce::ValueTree node { ids::SNAP_SETTINGS };
    SnapSettings snap { node };
};
} // namespace

TEST_F (SnapSettingsTest, AnEmptyNodeSnapsToSixteenths)
{
    EXPECT_EQ (snap.toSnapTicks(), 64);
    EXPECT_EQ (snap.snapToFloor (130), 128);
    // Rounding down would give -64, but a position does not go below 0.
    EXPECT_EQ (snap.snapToFloor (-10), 0);
    // A duration keeps at least one step: 40 would floor to 0 and becomes 64.
    EXPECT_EQ (snap.snapDurationToFloor (40), 64);
    EXPECT_EQ (snap.snapDurationToFloor (130), 128);
}

TEST_F (SnapSettingsTest, DisabledOrControlHeldLeavesTicksAlone)
{
    juce::ModifierKeys::currentModifiers = juce::ModifierKeys (juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::altModifier);
    for (int t : { 130, -10, 40 })
    {
        EXPECT_EQ (snap.snapToFloor (t), t);
        EXPECT_EQ (snap.snapDurationToFloor (t), t);
    }

    // Ctrl alone is the kit's Command key, which does not bypass the grid.
    juce::ModifierKeys::currentModifiers = juce::ModifierKeys (juce::ModifierKeys::ctrlModifier);
    EXPECT_EQ (snap.snapToFloor (130), 128);

    juce::ModifierKeys::currentModifiers = {};
    snap.setEnabled (false);
    EXPECT_EQ (snap.toSnapTicks(), 0);
    EXPECT_EQ (snap.snapToFloor (130), 130);
    EXPECT_EQ (snap.snapDurationToFloor (-5), -5);
}
