#pragma once

// The oracle of Morvel's tests, written from letter steps and semitones (not
// the kit's music code): notes and keys as a musician names them, intervals,
// the move a key change makes, and where a move takes a note.

#include <juce_core/juce_core.h>

#include <cstdlib>
#include <vector>

namespace mvoracle
{
inline constexpr int naturals[] = { 0, 2, 4, 5, 7, 9, 11 }; // C D E F G A B above C

inline int letterOf (int diatonic)
{
    return ((diatonic % 7) + 7) % 7;
}

inline int naturalPitch (int diatonic)
{
    return ((diatonic - letterOf (diatonic)) / 7) * 12 + naturals[letterOf (diatonic)];
}

/** A note as written: its letter counted through the octaves (C4 is 35,
    as the host counts it) and its MIDI pitch. */
struct Written
{
    int diatonic = 0;
    int pitch = 0;

    int accidentals() const { return pitch - naturalPitch (diatonic); }
    bool operator== (const Written&) const = default;

    juce::String name() const
    {
        const int a = accidentals();
        return juce::String::charToString ("CDEFGAB"[letterOf (diatonic)]) + juce::String::repeatedString (a > 0 ? "#" : "b", std::abs (a))
               + juce::String ((diatonic - letterOf (diatonic)) / 7 - 1);
    }
};

/** A note or a tonic named "F##4" or "Bb" (octave 0 when none is given). */
inline Written written (const juce::String& text)
{
    const int letter = juce::String ("CDEFGAB").indexOfChar (text[0]);
    int i = 1, accidentals = 0;
    for (; text[i] == '#' || text[i] == 'b'; ++i)
        accidentals += text[i] == '#' ? 1 : -1;
    const int octave = text.substring (i).isEmpty() ? 0 : text.substring (i).getIntValue();
    return { (octave + 1) * 7 + letter, (octave + 1) * 12 + naturals[letter] + accidentals };
}

/** A move by letters and semitones, negative downward. */
struct Move
{
    int steps = 0;
    int semitones = 0;
};

/** A note moved: to the letter the move gives and the pitch it gives, on the
    neighbouring letter towards the accidentals where that letter would need
    more than a double sharp or flat (C## up an augmented unison is D#). */
inline Written moved (Written w, int steps, int semitones)
{
    Written m { w.diatonic + steps, w.pitch + semitones };
    while (m.accidentals() > 2)
        ++m.diatonic;
    while (m.accidentals() < -2)
        --m.diatonic;
    return m;
}

/** An interval as a musician names it: 1 (unison) to 8 (octave), its
    quality, its direction. */
struct Interval
{
    int number;
    juce::String quality;
    bool up;

    bool perfectClass() const
    {
        const int c = (number - 1) % 7;
        return c == 0 || c == 3 || c == 4;
    }

    Move move() const
    {
        int delta = 0;
        if (quality == "Aug")
            delta = 1;
        else if (quality == "Min")
            delta = -1;
        else if (quality == "Dim")
            delta = perfectClass() ? -1 : -2;
        const int size = 12 * ((number - 1) / 7) + naturals[(number - 1) % 7] + delta;
        return up ? Move { number - 1, size } : Move { 1 - number, -size };
    }

    /** The state's interval text: "Maj3", "-Dim5". */
    juce::String text() const { return (up ? "" : "-") + quality + juce::String (number); }
};

inline std::vector<Interval> everyInterval()
{
    std::vector<Interval> all;
    for (int number = 1; number <= 8; ++number)
        for (const bool up : { true, false })
        {
            const Interval probe { number, "", up };
            const auto qualities = probe.perfectClass() ? juce::StringArray { "Per", "Aug", "Dim" } : juce::StringArray { "Maj", "Min", "Aug", "Dim" };
            for (const auto& q : qualities)
                all.push_back ({ number, q, up });
        }
    return all;
}

/** A key: its tonic in octave 0 and its mode. */
struct Key
{
    Written tonic;
    bool major;

    /** Sharps positive, flats negative. */
    int fifths() const
    {
        constexpr int letterFifths[] = { 0, 2, 4, -1, 1, 3, 5 };
        return letterFifths[letterOf (tonic.diatonic)] + 7 * tonic.accidentals() - (major ? 0 : 3);
    }

    juce::String tonicName() const { return tonic.name().trimCharactersAtEnd ("-0123456789"); }
    juce::String asText() const { return tonicName() + (major ? " major" : " minor"); }
    juce::String stateText() const { return tonicName() + (major ? "_Major" : "_Minor"); }

    /** The key an interval leads to: its tonic moved, on the neighbouring
        letter when that key would need more than seven sharps or flats. */
    Key movedBy (Move m) const
    {
        Key k { { tonic.diatonic + m.steps, tonic.pitch + m.semitones }, major };
        if (k.fifths() > 7)
            ++k.tonic.diatonic;
        else if (k.fifths() < -7)
            --k.tonic.diatonic;
        return k;
    }
};

/** The fifteen major and fifteen minor keys. */
inline std::vector<Key> everyKey()
{
    std::vector<Key> all;
    for (const char* name : { "Cb", "Gb", "Db", "Ab", "Eb", "Bb", "F", "C", "G", "D", "A", "E", "B", "F#", "C#" })
        all.push_back ({ written (name), true });
    for (const char* name : { "Ab", "Eb", "Bb", "F", "C", "G", "D", "A", "E", "B", "F#", "C#", "G#", "D#", "A#" })
        all.push_back ({ written (name), false });
    return all;
}

/** Key mode: from one tonic up to another by the letters between them (0
    to 6) and their semitones, taken within half an octave of those letters'
    natural size (C to Cb is a semitone down); two tonics that sound alike
    (F# and Gb) respell on the other letter and move nothing. */
inline Move keyMove (Written from, Written to)
{
    int steps = (letterOf (to.diatonic) - letterOf (from.diatonic) + 7) % 7;
    int semitones = to.pitch - from.pitch;
    while (semitones - naturals[steps] > 6)
        semitones -= 12;
    while (naturals[steps] - semitones > 6)
        semitones += 12;
    if (steps != 0 && semitones % 12 == 0)
    {
        semitones = 0;
        if (steps > 3)
            steps -= 7;
    }
    return { steps, semitones };
}

} // namespace mvoracle
