#pragma once

#include "tools/tb/model/Chord.h"
#include "tools/tb/model/Note.h"

#include <optional>
#include <vector>

namespace tb
{
/** One bar of one staff: its number, chord symbols and notes. */
class StaffBar
{
public:
    static inline const juce::Identifier& type = ids::STAFF_BAR;

    StaffBar() : tree (type) {}
    explicit StaffBar (juce::ValueTree t) : tree (std::move (t)) {}

    int getBarNumber() const { return tree.getProperty (ids::barNumber); }
    void setBarNumber (int n) { tree.setProperty (ids::barNumber, n, nullptr); }

    /** The note list, or an invalid tree; never creates it. */
    juce::ValueTree getNoteList() const { return tree.getChildWithName (ids::NOTE_LIST); }

    /** The chord list; created when missing. */
    juce::ValueTree getChordList();

    void addNote (Note note);
    void addChord (Chord chord);

    juce::ValueTree getTree() const { return tree; }

private:
    juce::ValueTree tree;
};

/** One staff of the passage and its bars. */
class Staff
{
public:
    static inline const juce::Identifier& type = ids::STAFF;

    Staff() : tree (type) {}
    explicit Staff (juce::ValueTree t) : tree (std::move (t)) {}

    int getStaffNum() const { return tree.getProperty (ids::staffNum); }
    void setStaffNum (int n) { tree.setProperty (ids::staffNum, n, nullptr); }

    /** Created when missing. */
    juce::ValueTree getStaffBarList();
    juce::ValueTree findStaffBarList() const { return tree.getChildWithName (ids::STAFF_BAR_LIST); }
    void addStaffBar (StaffBar bar);

    /** The first staff bar numbered n. */
    std::optional<StaffBar> findStaffBar (int n) const;

    /** findStaffBar, else a new staff bar numbered n that is not added to the staff. */
    StaffBar getOrCreateStaffBar (int n) const;

    /** Every chord of every staff bar, bars and chords in list order. */
    std::vector<Chord> getAllChords() const;

    /** Removes every note of every staff bar. */
    void clearNotes();

    juce::ValueTree getTree() const { return tree; }

private:
    juce::ValueTree tree;
};
} // namespace tb
