/*
 * Gives typed access to a NOTE node of the passage tree. The only member is a juce::ValueTree
 * handle, so copies of a note share one node, and a setter called on one copy shows through the
 * others and through the list holding the node. The setters pass no undo manager, so the changes
 * can't be undone.
 */
#pragma once

#include "tools/tb/model/Ids.h"

#include <juce_data_structures/juce_data_structures.h>

namespace tb
{
/** A generated note: its location (bar, ticks from the bar start), duration
    in ticks, MIDI pitch (C4 = 60), diatonic pitch (C4 = 35) and spelling info. */
class Note
{
public:
    static inline const juce::Identifier& type = ids::NOTE;

    Note() : tree (type) {}
    // Adopts the node as it is, without checking that its type is NOTE.
    explicit Note (juce::ValueTree t) : tree (std::move (t)) {}

    // A property never set reads as 0, so a fresh note reports bar 0.
    int getBarNumber() const { return tree.getProperty (ids::barNumber); }
    void setBarNumber (int n) { tree.setProperty (ids::barNumber, n, nullptr); }
    int getPosition() const { return tree.getProperty (ids::position); }
    void setPosition (int ticks) { tree.setProperty (ids::position, ticks, nullptr); }
    int getDuration() const { return tree.getProperty (ids::duration); }
    void setDuration (int ticks) { tree.setProperty (ids::duration, ticks, nullptr); }
    int getPitch() const { return tree.getProperty (ids::pitch); }
    void setPitch (int midi) { tree.setProperty (ids::pitch, midi, nullptr); }
    int getDiatonicPitch() const { return tree.getProperty (ids::diatonicPitch); }
    void setDiatonicPitch (int d) { tree.setProperty (ids::diatonicPitch, d, nullptr); }
    juce::String getInfo() const { return tree.getProperty (ids::info).toString(); }
    void setInfo (const juce::String& s) { tree.setProperty (ids::info, s, nullptr); }

    juce::ValueTree getTree() const { return tree; }

private:
    juce::ValueTree tree;
};
} // namespace tb
