#pragma once

#include <juce_core/juce_core.h>

namespace music
{
/** A spelled pitch: note letter, octave and accidentals, so that C#4 and Db4
    stay different although they sound the same. A plain value.

    MIDI numbers put C4 at 60; diatonic numbers count seven steps per octave
    from C-1 = 0, so C4 is 35. Numbers outside the MIDI range are not refused:
    they follow the same arithmetic. */
class Pitch
{
public:
    /** Note letters in the order the letter field stores them. */
    enum Letter
    {
        A = 0,
        B,
        C,
        D,
        E,
        F,
        G
    };

    /** C0 without accidentals. */
    Pitch() = default;

    /** Reads a pitch text such as "C#4", "Bb3" or "C-1"; see fromString. */
    explicit Pitch (const juce::String& text);

    /** The pitch of a MIDI note number, black keys spelled as sharps. */
    explicit Pitch (int midiNumber);

    /** Reads a pitch text. Never fails; three independent readings:
        letter   = first character if it is one of "A".."G", else C
        octave   = the text after the first character, every "b" and "#"
                   removed, read as a leading integer (none gives 0)
        accidentals = the first of "###", "##", "#", "bbb", "bb", "b" found
                   anywhere in the text (+3, +2, +1, -3, -2, -1), else 0
        So a sharp wins over a flat, and a lower-case first "b" reads as a
        flat on C. */
    static Pitch fromString (const juce::String& text);

    /** Same as Pitch (int). */
    static Pitch fromMidiNumber (int midiNumber);

    /** The natural note of a diatonic number, with the given accidentals. */
    static Pitch fromDiatonicNumberAndAcc (int diatonic, int accidentals);

    /** The note of a diatonic number, with the accidentals that make it sound
        at the given MIDI number (35 with 61 is C#4, 36 with 61 is Db4). */
    static Pitch fromDiatonicNumberAndMidiNumber (int diatonic, int midiNumber);

    /** The MIDI note number (C4 = 60). */
    int getMidiNumber() const;

    /** The diatonic step number (C-1 = 0, C4 = 35); accidentals play no part. */
    int getDiatonicNumber() const;

    /** The scientific octave number (C4 is middle C). */
    int getOctave() const { return octave; }

    /** Changes the octave, keeping letter and accidentals. */
    void setOctave (int newOctave) { octave = newOctave; }

    /** Sets the accidentals: positive sharps, negative flats. */
    void setAccidentals (int newAccidentals) { accidentals = newAccidentals; }

    /** Letter, accidental text and octave: "C#4", "Bb3", "C-1". Only -2 to +2
        accidentals have a text; any other count prints the plain letter. */
    juce::String toString() const;

    /** Letter and accidental text only: "F#". */
    juce::String toStringNoOctave() const;

    /** True when this pitch and the MIDI number differ by whole octaves (zero included). */
    bool isEqualOrOctaveOf (int midiNumber) const;

private:
    Pitch (int letterToUse, int octaveToUse, int accidentalsToUse);

    static Pitch naturalOfDiatonicNumber (int diatonic);

    int letter = C;
    int octave = 0;
    int accidentals = 0;
};
} // namespace music
