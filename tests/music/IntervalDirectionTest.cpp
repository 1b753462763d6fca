#include "music/Interval.h"
#include "music/Utils.h"

#include <gtest/gtest.h>

using music::Interval;
using music::Pitch;

// Two pitches on one letter measured a unison up whichever way the pitch
// went: F#4 to F4 (an F flute's concert pitch) read as Aug1, the way up.
// Every quality of unison and octave, both ways and from sharps, naturals
// and flats: moved and measured, it keeps its way, and the way it is
// handed on (its direction beside a zero-based degree that cannot carry it).
TEST (IntervalDirection, EveryQualityOfUnisonAndOctaveKeepsItsWay)
{
    const char* froms[] = { "C4", "F#4", "Eb4", "Bb3", "A4" };
    for (const auto* fromText : froms)
    {
        const auto from = Pitch::fromString (fromText);
        for (const int number : { 1, -1, 8, -8 })
        {
            for (const auto type : { Interval::Per, Interval::Dim, Interval::Aug })
            {
                const Interval interval (Interval::Degree (number), type);
                const auto to = music::Utils::transposePitchByInterval (from, interval);
                SCOPED_TRACE (from.toString() + " by " + interval.toString() + " gives " + to.toString());

                EXPECT_EQ (to.getMidiNumber() - from.getMidiNumber(), interval.getSemitones());
                EXPECT_EQ (interval.isDownward(), number < 0);
                EXPECT_EQ (interval.getDegree().getZeroBased(), number > 0 ? number - 1 : number + 1);

                // Measured back, it moves the pitch the same way and as far.
                const auto measured = Interval::fromPitchDistance (from, to);
                EXPECT_EQ (music::Utils::transposePitchByInterval (from, measured).toString(), to.toString());
                // A unison measures as the augmented one it sounds (Dim1 up
                // as -Aug1) or as Per1, which has no way to go.
                if (std::abs (number) != 1 || type == Interval::Aug)
                {
                    EXPECT_EQ (measured.toString(), interval.toString());
                }
            }
        }
    }

    // A diminished unison sounds as the augmented one the other way, and
    // measures so: C4 up a Dim1 is Cb4, C4 to Cb4 is -Aug1.
    struct Case
    {
        const char* from;
        const char* to;
        const char* interval;
    };
    const Case cases[] = {
        { "F#4", "F4", "-Aug1" }, { "F4", "F#4", "Aug1" }, { "C4", "Cb4", "-Aug1" },
        { "Eb4", "E4", "Aug1" },  { "C5", "C#4", "-Dim8" }, { "C4", "Cb5", "Dim8" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.from) + " to " + c.to);
        EXPECT_EQ (Interval::fromPitchDistance (Pitch::fromString (c.from), Pitch::fromString (c.to)).toString(), c.interval);
    }
}
