#pragma once

#include "music/Pitch.h"

namespace music
{
/** A diatonic interval with a quality: a signed degree (1 unison, 2 second,
    8 octave; negative degrees go down) and a type. Degree 0 is no musical
    degree, but every operation accepts it. A plain value. */
class Interval
{
public:
    /** The quality. The numbers are stored and exchanged, so they are fixed. */
    enum Type : int
    {
        Und = 0,
        Per = 1,
        Maj = 2,
        Min = 3,
        Dim = 4,
        Aug = 5
    };

    /** A signed degree number, with the tests that depend on its class. */
    class Degree
    {
    public:
        /** Any number is accepted, 0 included. */
        Degree (int number);

        /** The signed degree number as given. */
        int getNumber() const { return number; }

        /** The zero-based degree the notation program's transposition expects:
            0 unison, 7 octave, -1 a second down (n - 1 up, n + 1 down, 0 for 0). */
        int getZeroBased() const;

        /** True for unisons, fourths, fifths and their compounds, either way; false for 0. */
        bool isPerfectBased() const;

        bool operator== (const Degree&) const = default;

    private:
        int number;
    };

    /** Und0, the interval an empty text reads as. */
    Interval() = default;

    /** Stores degree and type as given; use setTypeSafe to make them fit. */
    Interval (Degree degree, Type type);

    /** The signed degree. */
    Degree getDegree() const { return degree; }

    /** True for a downward interval (a negative degree). A unison's
        direction lives only here: its zero-based degree is 0 either way, so
        whoever hands a unison on must hand this on with it. */
    bool isDownward() const { return degree.getNumber() < 0; }

    /** The type as stored; it may be any number read from outside. */
    Type getType() const { return type; }

    /** Stores the type after making it fit the degree: on a perfect-based
        degree Maj and Min become Per, on any other degree Per becomes Maj. */
    void setTypeSafe (Type newType);

    /** The signed size in semitones (Maj3 4, -Min3 -3, Dim7 9). */
    int getSemitones() const;

    /** "-" for a downward interval, the type text, |degree|: "Maj3", "-Per5", "Und0". */
    juce::String toString() const;

    /** The quality code the host's transposition takes: "5" Per and Maj,
        "4" Min and Dim, "6" Aug, "-1" otherwise. */
    juce::String getTypeInHostFormat() const;

    /** Reads an interval text. Never fails:
        interval = { any "-" makes it downward, every "-" is dropped }
                   type-text(3 characters: "Per" | "Maj" | "Min" | "Aug" | "Dim", else Und)
                   leading-integer(rest, none gives 0)
        The type is then fitted with setTypeSafe, so "Maj5" reads as Per5. */
    static Interval fromString (const juce::String& text);

    /** The interval from the first pitch to the second, measured by letters
        for the degree and by the unsigned semitone distance for the type.
        Two pitches on the same letter measure a unison that goes the way the
        pitch does: C4 to C#4 is Aug1, C4 to Cb4 is -Aug1. A distance that no
        type describes gives Und. */
    static Interval fromPitchDistance (const Pitch& from, const Pitch& to);

private:
    Degree degree { 0 };
    Type type = Und;
};
} // namespace music
