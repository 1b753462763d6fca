#include "tools/tb/model/Staff.h"

namespace tb
{
namespace
{
juce::ValueTree getOrCreateChild (juce::ValueTree& parent, const juce::Identifier& type)
{
    auto child = parent.getChildWithName (type);
    if (! child.isValid())
    {
        child = juce::ValueTree (type);
        parent.appendChild (child, nullptr);
    }
    return child;
}
} // namespace

juce::ValueTree StaffBar::getChordList() { return getOrCreateChild (tree, ids::CHORD_LIST); }

void StaffBar::addNote (Note note) { getOrCreateChild (tree, ids::NOTE_LIST).appendChild (note.getTree(), nullptr); }

void StaffBar::addChord (Chord chord) { getChordList().appendChild (chord.getTree(), nullptr); }

//==============================================================================
juce::ValueTree Staff::getStaffBarList() { return getOrCreateChild (tree, ids::STAFF_BAR_LIST); }

void Staff::addStaffBar (StaffBar bar) { getStaffBarList().appendChild (bar.getTree(), nullptr); }

std::optional<StaffBar> Staff::findStaffBar (int n) const
{
    for (const auto& bar : findStaffBarList())
        if (bar.hasType (ids::STAFF_BAR) && (int) bar.getProperty (ids::barNumber) == n)
            return StaffBar (bar);
    return std::nullopt;
}

StaffBar Staff::getOrCreateStaffBar (int n) const
{
    if (auto found = findStaffBar (n))
        return *found;
    StaffBar bar;
    bar.setBarNumber (n);
    return bar;
}

std::vector<Chord> Staff::getAllChords() const
{
    std::vector<Chord> chords;
    for (const auto& bar : findStaffBarList())
        for (const auto& chord : bar.getChildWithName (ids::CHORD_LIST))
            if (chord.hasType (ids::CHORD))
                chords.emplace_back (chord);
    return chords;
}

void Staff::clearNotes()
{
    for (auto bar : findStaffBarList())
        bar.getChildWithName (ids::NOTE_LIST).removeAllChildren (nullptr);
}
} // namespace tb
