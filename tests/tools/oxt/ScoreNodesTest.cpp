/*
 * Exercises wrapper objects that read and write juce::ValueTree nodes. Each test wraps a bare
 * node, changes it through the wrapper and reads the result back through a wrapper or from the raw
 * tree. The data lives in the tree, so two wrappers on one node see the same children, while a
 * listener goes away with the wrapper it was added to. The find calls leave the tree as it is, and
 * the getOrCreate calls add a missing child once.
 */
#include "tools/oxt/model/Ids.h"
#include "tools/oxt/model/Score.h"

#include <gtest/gtest.h>

using namespace oxt;

namespace
{
struct CountingListener : juce::ValueTree::Listener
{
    int changes = 0;
    void valueTreeChildAdded (juce::ValueTree&, juce::ValueTree&) override { ++changes; }
};
} // namespace

TEST (HitPointList, ListenersLastAsLongAsTheirWrapper)
{
    Score score { juce::ValueTree (ids::SCORE) };
    CountingListener listener;
    juce::ValueTree a (ids::HITPOINT), b (ids::HITPOINT);

    {
        auto temporary = score.getOrCreateHitPointList();
        temporary.addListener (&listener);
        temporary.addListener (nullptr);
        HitPoint hitPoint (a);
        temporary.addHitPoint (hitPoint);
        EXPECT_EQ (listener.changes, 1);
    }

    // This wraps the same node, so hit point a is still there and the count reaches 2. The
    // listener stays at 1 because JUCE ties a registration to the ValueTree object it was made on,
    // and that object ended with the scope above.
    auto later = score.getOrCreateHitPointList();
    HitPoint hitPoint (b);
    later.addHitPoint (hitPoint);
    EXPECT_EQ (listener.changes, 1);
    EXPECT_EQ (later.getValueTree().getNumChildren(), 2);

    later.clear();
    EXPECT_EQ (later.getValueTree().getNumChildren(), 0);
}

TEST (SoundSet, OnlyNotePerformerDelaysThePlayLine)
{
    Score score { juce::ValueTree (ids::SCORE) };
    auto soundSet = score.getOrCreateSoundSet();

    soundSet.loadFromName ("NotePerformer");
    EXPECT_EQ (soundSet.getName(), "NotePerformer");
    EXPECT_EQ (soundSet.getPlayLineDelayMillis(), 1000);

    // The match is case-sensitive: another spelling falls back to the default set, which has no
    // delay.
    soundSet.loadFromName ("noteperformer");
    EXPECT_EQ (soundSet.getName(), "default");
    EXPECT_EQ (soundSet.getPlayLineDelayMillis(), 0);
}

TEST (MetaDataNodes, FindNeverCreates)
{
    Staff staff { juce::ValueTree (ids::STAFF) };
    EXPECT_FALSE (staff.findStaffMetaData().has_value());

    auto metaData = staff.getOrCreateStaffMetaData();
    EXPECT_FALSE (metaData.findTrackStyleOverrides().has_value());
    EXPECT_FALSE (metaData.getValueTree().getChildWithName (ids::TRACK_STYLE_OVERRIDES).isValid());
    metaData.getOrCreateTrackStyleOverrides();
    metaData.getOrCreateTrackStyleOverrides();
    EXPECT_EQ (metaData.getValueTree().getNumChildren(), 1);
    EXPECT_TRUE (staff.findStaffMetaData().has_value());

    Score score { juce::ValueTree (ids::SCORE) };
    EXPECT_FALSE (score.findScoreMetaData().has_value());
    auto scoreMetaData = score.getOrCreateScoreMetaData();
    EXPECT_FALSE (scoreMetaData.findMediaRegistry().has_value());
    EXPECT_EQ (scoreMetaData.getOrCreateMediaRegistry().getBaseFolder(), juce::File());
}

TEST (MetaDataNodes, KeyEditorStateFillsOnlyWhatIsMissing)
{
    juce::ValueTree node (ids::KEY_EDITOR_STATE);
    // Set before the wrapper exists, so a default written over stored data would show up as a
    // different tool.
    node.setProperty (ids::activeTool, "Scissors", nullptr);
    KeyEditorState state (node);

    EXPECT_TRUE (state.getOpenNearMouse());
    EXPECT_EQ (state.getActiveTool(), KeyEditorActiveTool::Scissors);
    const auto snap = node.getChildWithName (ids::SNAP_SETTINGS);
    EXPECT_FALSE (static_cast<bool> (snap[ids::enabled]));
    EXPECT_EQ (snap[ids::quantizeValue].toString(), "Sixteenth");
    // Unlike the snap settings, the camera node is added only on request.
    EXPECT_FALSE (node.getChildWithName (ids::CAMERA_STATE).isValid());

    const auto camera = state.getOrCreateCameraState();
    EXPECT_FLOAT_EQ (camera.getZoomX(), 0.15625f);
    EXPECT_FLOAT_EQ (camera.getScrollX(), 0.0f);
    EXPECT_FLOAT_EQ (state.getGlobalVerticalZoom(), 1.0f);
}
