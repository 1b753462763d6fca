/*
 * Manages a staff's bars and the chord and note lists inside them as nested tree nodes. Adding
 * creates the list it needs on first use, while the lookups leave the tree unchanged and treat a
 * missing list as empty.
 */
#include "tools/tb/model/Staff.h"

namespace tb
{
juce::ValueTree StaffBar::getChordList() { return tree.getOrCreateChildWithName (ids::CHORD_LIST, nullptr); }

void StaffBar::addNote (Note note) { tree.getOrCreateChildWithName (ids::NOTE_LIST, nullptr).appendChild (note.getTree(), nullptr); }

void StaffBar::addChord (Chord chord) { getChordList().appendChild (chord.getTree(), nullptr); }

//==============================================================================
juce::ValueTree Staff::getStaffBarList() { return tree.getOrCreateChildWithName (ids::STAFF_BAR_LIST, nullptr); }

void Staff::addStaffBar (StaffBar bar) { getStaffBarList().appendChild (bar.getTree(), nullptr); }

std::optional<StaffBar> Staff::findStaffBar (int n) const
{
    // A staff bar without a number reads as 0, so looking up 0 can find it.
    for (const auto& bar : findStaffBarList())
        if (bar.hasType (ids::STAFF_BAR) && (int) bar.getProperty (ids::barNumber) == n)
            return StaffBar (bar);
    return std::nullopt;
}

StaffBar Staff::getOrCreateStaffBar (int n) const
{
    if (auto found = findStaffBar (n))
        return *found;
    // Notes added to this new bar reach the staff only once the caller passes it to addStaffBar.
    StaffBar bar;
    bar.setBarNumber (n);
    return bar;
}

std::vector<Chord> Staff::getAllChords() const
{
    std::vector<Chord> chords;
    // A bar without a chord list gives an invalid tree, which iterates over nothing.
    for (const auto& bar : findStaffBarList())
        for (const auto& chord : bar.getChildWithName (ids::CHORD_LIST))
            if (chord.hasType (ids::CHORD))
                chords.emplace_back (chord);
    return chords;
}

void Staff::clearNotes()
{
    // Empties the note lists but keeps the list nodes, the chords and the bars.
    for (auto bar : findStaffBarList())
        bar.getChildWithName (ids::NOTE_LIST).removeAllChildren (nullptr);
}
} // namespace tb
