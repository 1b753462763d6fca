/*
 * Checks how notes, clips and tracks are selected, and how mouse modifiers turn into track
 * selection. The fixture builds one score with two staves and two audio tracks, and the service
 * under test works on that same score. Selection is kept as flags on the nodes, so tests can set a
 * flag through a wrapper and see its effect through the service, or the reverse. Results come back
 * in score order, whatever the order of selection.
 */
#include "tools/oxt/lanes/ModifierRules.h"
#include "tools/oxt/model/Ids.h"
#include "tools/oxt/model/SelectionSvc.h"

#include <gtest/gtest.h>

using namespace oxt;
using M = juce::ModifierKeys;

namespace
{
class SelectionTest : public ::testing::Test
{
protected:
    SelectionTest()
    {
        for (int id : { 1, 2 })
        {
            Staff staff (score.getOrCreateStaff (id));
            // Adding the staff id makes the four pitches distinct: 61 and 63 on staff 1, 62 and 64
            // on staff 2. A pitch alone then identifies a note.
            for (int pitch : { 60, 62 })
                staff.addNote (1, 0, pitch + id, 128, Note::Written);
        }

        // Audio tracks are inserted at the front, so the list reads B, A, s:1, s:2. The expected
        // strings below follow that order.
        audioA = score.addAudioTrack ("A");
        audioB = score.addAudioTrack ("B");
        clipA = audioA.addClip ("m1", 0, 100, 0, 0, 1.0f);
        clipB = audioB.addClip ("m2", 0, 100, 0, 0, 1.0f);
    }

    Note note (int staffId, int index)
    {
        return Note (Staff (score.getStaff (staffId)).getNoteListSt().getChild (index));
    }

    Track notationTrack (int staffId) { return *Track::fromStaff (Staff (score.getStaff (staffId))); }

    juce::String selectedTracks()
    {
        juce::StringArray keys;
        for (const auto& node : score.getTrackList())
            if (Track (node).isSelected())
                keys.add (Track (node).getDisplayName().isEmpty() ? Track (node).getKey() : Track (node).getDisplayName());
        return keys.joinIntoString (",");
    }

    Score score { juce::ValueTree (ids::SCORE) };
    // Has to stay below score, since members are initialised in declaration order and this one is
    // built from it.
    SelectionSvc selection { score };
    // These wrappers have no default constructor call here, so they start on invalid trees and get
    // their real nodes in the constructor body.
    Track audioA { juce::ValueTree() }, audioB { juce::ValueTree() };
    AudioClip clipA { juce::ValueTree() }, clipB { juce::ValueTree() };
};
} // namespace

TEST_F (SelectionTest, NotesInTrackThenListOrder)
{
    // Selected in reverse on purpose: the result must still begin with staff 1. The invalid note
    // is accepted and adds nothing, which leaves two.
    selection.setSelected (note (2, 1), true);
    selection.setSelected (note (1, 0), true);
    selection.setSelected (Note (juce::ValueTree()), true);

    const auto selected = selection.getSelectedNotes();
    ASSERT_EQ (selected.size(), 2u);
    EXPECT_EQ (selected[0].getPitch(), 61);
    EXPECT_EQ (selected[1].getPitch(), 64);
}

TEST_F (SelectionTest, SelectOnlyClearsNotesAndClipsButNotTracks)
{
    selection.addTrack (audioA);
    clipA.setSelected (true);
    selection.setSelected (note (1, 1), true);

    selection.selectOnly (note (2, 0));
    EXPECT_FALSE (clipA.isSelected());
    EXPECT_EQ (selection.getSelectedNotes().size(), 1u);

    // Selecting a clip also clears the notes, so notes and clips share one exclusive selection
    // while tracks keep their own.
    selection.selectOnly (clipB);
    EXPECT_TRUE (clipB.isSelected());
    EXPECT_TRUE (selection.getSelectedNotes().empty());

    selection.setSelected (note (1, 0), true);
    selection.clearAll();
    EXPECT_TRUE (selection.getSelectedNotes().empty());
    EXPECT_FALSE (clipB.isSelected());
    EXPECT_TRUE (audioA.isSelected());
}

TEST_F (SelectionTest, TrackClicksByKitModifiers)
{
    struct Case
    {
        const char* what;
        int flags;
        const char* before;
        const char* after;
    };
    // On this platform Ctrl is the kit's Command, Ctrl with Alt its Control.
    const Case cases[] = {
        { "plain click", 0, "A,s:1", "B" },
        { "control click", M::ctrlModifier | M::altModifier, "A,s:1", "B" },
        { "right click", M::rightButtonModifier, "A", "B" },
        { "command click on unselected", M::ctrlModifier, "A", "B,A" },
        { "command click on selected", M::ctrlModifier, "B,A", "A" },
        { "shift click", M::shiftModifier, "s:1", "B,s:1" },
        { "shift with command toggles", M::shiftModifier | M::ctrlModifier, "B,s:1", "s:1" },
        { "control with shift selects only", M::shiftModifier | M::ctrlModifier | M::altModifier, "A,s:1", "B" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Starts each case from no selected tracks, as the fixture is shared by the whole loop.
        selection.clearTracks();
        const auto before = juce::StringArray::fromTokens (c.before, ",", {});
        if (before.contains ("A"))
            selection.addTrack (audioA);
        if (before.contains ("B"))
            selection.addTrack (audioB);
        if (before.contains ("s:1"))
            selection.addTrack (notationTrack (1));

        lanes::selectFromMouse (selection, audioB, M (c.flags));
        EXPECT_EQ (selectedTracks(), c.after);
    }
}

TEST_F (SelectionTest, TrackFlagIsWrittenOnlyOnChange)
{
    auto node = notationTrack (2).getValueTree();
    selection.setSelected (notationTrack (2), false);
    // Clearing a flag that was never set must not write the property, which keeps the tree
    // unchanged.
    EXPECT_FALSE (node.hasProperty (ids::selected));
    selection.setSelected (Track (juce::ValueTree()), true);
}

TEST_F (SelectionTest, RemovingSelectedClips)
{
    EXPECT_FALSE (selection.removeSelectedClips());
    EXPECT_EQ (audioA.getValueTree().getNumChildren(), 1);

    // Gives track A two selected clips, so removal has to cope with the child list shrinking while
    // it works through one track.
    audioA.addClip ("m3", 200, 100, 0, 0, 1.0f).setSelected (true);
    clipA.setSelected (true);
    clipB.setSelected (true);
    EXPECT_TRUE (selection.removeSelectedClips());
    EXPECT_EQ (audioA.getValueTree().getNumChildren(), 0);
    EXPECT_EQ (audioB.getValueTree().getNumChildren(), 0);
}
