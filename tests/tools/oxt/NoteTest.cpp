/*
 * Notes are tested here as handles on value tree nodes: adding them through a staff, scaling by a
 * tuplet, sounding values beside written ones, and previews that run from begin through update to
 * commit. What a commit changes depends on the note's type, so many checks read the raw properties
 * to see which were written.
 */
#include "tools/oxt/model/Ids.h"
#include "tools/oxt/model/NotePreviewInfo.h"
#include "tools/oxt/model/Staff.h"

#include <gtest/gtest.h>

using namespace oxt;

namespace
{
// A void hasTuplet leaves the property out, so a note without it can be tested apart from one that
// says false.
Note tupletNote (const juce::var& hasTuplet, int left, int right)
{
    juce::ValueTree node (ids::NOTE);
    if (! hasTuplet.isVoid())
        node.setProperty (ids::hasTuplet, hasTuplet, nullptr);
    node.setProperty (ids::tupletLeftNumber, left, nullptr);
    node.setProperty (ids::tupletRightNumber, right, nullptr);
    return Note (node);
}
} // namespace

TEST (Note, TypesAndAdding)
{
    Staff staff { juce::ValueTree (ids::STAFF).setProperty (ids::id, 4, nullptr) };
    auto written = staff.addNote (2, 256, 60, 128, Note::Written);
    auto phantom = staff.addNote (3, 0, 62, 512, Note::Phantom);
    // Type 5 is neither of the two kinds: the note is added all the same, but reads back as type
    // 0.
    auto odd = staff.addNote (3, 0, 64, 512, static_cast<Note::Type> (5));

    EXPECT_TRUE (written.isWritten());
    EXPECT_FALSE (written.getValueTree().hasProperty (ids::phantomIdf));
    EXPECT_TRUE (phantom.isPhantom());
    EXPECT_EQ (Note::PhantomIdf::fromString (phantom.getValueTree()[ids::phantomIdf].toString()), Note::PhantomIdf (3, 0, 512));
    EXPECT_EQ (odd.getType(), 0);
    EXPECT_FALSE (odd.isWritten() || odd.isPhantom());
    // The staff's id is found through the note's parents in the tree; a note outside a staff gives
    // 0.
    EXPECT_EQ (written.getStaffId(), 4);
    EXPECT_EQ (Note (juce::ValueTree (ids::NOTE)).getStaffId(), 0);

    staff.removeNote (phantom);
    EXPECT_EQ (staff.getNoteListSt().getNumChildren(), 2);
    staff.removeAllNotes();
    EXPECT_EQ (staff.getNoteListSt().getNumChildren(), 0);

    // A text with only two parts is accepted, and the missing third part becomes 0.
    EXPECT_EQ (Note::PhantomIdf::fromString ("3,128"), Note::PhantomIdf (3, 128, 0));
}

TEST (Note, TupletScaling)
{
    struct Case
    {
        juce::var hasTuplet;
        int left, right;
        bool scaled;
    };
    // Scaling needs the flag to be true, a left number other than 0 and two different numbers.
    // With 3:2, 128 ticks become 128 * 2 / 3 = 85.33, so 85.
    const Case cases[] = {
        { true, 3, 2, true },
        { true, 2, 2, false },
        { true, 0, 2, false },
        { false, 3, 2, false },
        { juce::var(), 3, 2, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.left) + ":" + juce::String (c.right));
        const auto note = tupletNote (c.hasTuplet, c.left, c.right);
        EXPECT_EQ (note.hasTupletScale(), c.scaled);
        EXPECT_EQ (note.getVisualTicksForSound (128), c.scaled ? 85 : 128);
    }

    // The way back gives 85 * 3 / 2 = 127.5, rounded to 128. Negative ticks round to the same
    // size, so a shift to the left mirrors one to the right.
    const auto triplet = tupletNote (true, 3, 2);
    EXPECT_EQ (triplet.soundTicksFromTimelineTicks (85), 128);
    EXPECT_EQ (triplet.getVisualTicksForSound (-128), -85);
    EXPECT_EQ (triplet.soundTicksFromTimelineTicks (-85), -128);
}

TEST (Note, SoundingValues)
{
    juce::ValueTree node (ids::NOTE);
    node.setProperty (ids::pos, 256, nullptr).setProperty (ids::dur, 128, nullptr);
    Note note (node);

    // A sounding length equal to the written one isn't a difference, even though it was set for
    // use.
    note.setSoundDurAndUse (128);
    EXPECT_FALSE (note.soundDiffersFromWritten());
    note.setSoundDurAndUse (100);
    EXPECT_TRUE (note.soundDiffersFromWritten());
    EXPECT_EQ (note.getCalcSoundDur(), 100);

    note.resetWrittenSound();
    // Takes a position, not a distance: 268 against the written 256 is a shift of 12.
    note.setSoundDeltaAndUseFromPos (268);
    EXPECT_TRUE (note.soundDiffersFromWritten());
    EXPECT_EQ (note.getCalcSoundPos(), 268);

    Note bare { juce::ValueTree (ids::NOTE) };
    bare.resetWrittenSound();
    // A note without a duration gets a sounding duration of 0 written, not a missing property.
    EXPECT_EQ (static_cast<int> (bare.getValueTree()[ids::soundDur]), 0);
    EXPECT_TRUE (bare.getValueTree().hasProperty (ids::soundDur));
}

TEST (Note, PreviewCommitsByKind)
{
    juce::ValueTree node (ids::NOTE);
    node.setProperty (ids::barId, 4, nullptr).setProperty (ids::pos, 256, nullptr).setProperty (ids::dur, 128, nullptr);
    Note written (node);
    written.setType (Note::Written);

    written.beginPreview();
    EXPECT_TRUE (static_cast<bool> (node[ids::previewMode]));
    // For a written note the commit leaves the score's text alone: bar 5 is ignored, 300 - 256 =
    // 44 becomes the sounding shift and 200 the sounding length.
    written.updatePreview (5, 300, 200);
    written.commitPreview();
    EXPECT_EQ (static_cast<int> (node[ids::soundDur]), 200);
    EXPECT_EQ (static_cast<int> (node[ids::soundDelta]), 44);
    EXPECT_TRUE (static_cast<bool> (node[ids::useSoundDur]));
    EXPECT_TRUE (static_cast<bool> (node[ids::useSoundDelta]));
    EXPECT_EQ (written.getBarId(), 4);
    EXPECT_FALSE (static_cast<bool> (node[ids::previewMode]));

    // A written note previews from where it sounds now.
    written.beginPreview();
    const auto preview = NotePreviewInfo::fromString (node[ids::previewInfo].toString());
    EXPECT_EQ (preview.pos, 300);
    EXPECT_EQ (preview.dur, 200);

    // createCopy is a deep copy, so the phantom's changes don't reach the written note.
    juce::ValueTree phantomNode = node.createCopy();
    Note phantom (phantomNode);
    phantom.setType (Note::Phantom);
    phantom.beginPreview();
    // A phantom takes over bar and position themselves, and its length of 0 is raised to 1.
    phantom.updatePreview (6, 10, 0);
    phantom.commitPreview();
    EXPECT_EQ (phantom.getBarId(), 6);
    EXPECT_EQ (phantom.getPos(), 10);
    EXPECT_EQ (phantom.getDur(), 1);

    juce::ValueTree oddNode (ids::NOTE);
    Note odd (oddNode);
    odd.setType (static_cast<Note::Type> (5));
    odd.updatePreview (1, 2, 3);
    // With neither type the commit writes no bar.
    odd.commitPreview();
    EXPECT_FALSE (oddNode.hasProperty (ids::barId));
    EXPECT_TRUE (oddNode.hasProperty (ids::previewMode));
}
