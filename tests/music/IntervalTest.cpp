/*
 * Pins down how an interval, a signed degree plus a type, is built, read from text, printed, sized
 * in semitones, measured between two pitches and applied to a pitch. Nearly all the tests walk a
 * table of cases, with a SCOPED_TRACE per row so that a failure says which row it came from. The
 * later tables spell pitches and intervals as strings, so a break in parsing or printing shows up
 * there too. The last test joins the two directions: it transposes a note, measures the result and
 * expects the same interval back.
 */
#include "music/Interval.h"
#include "music/Utils.h"

#include <gtest/gtest.h>

using music::Interval;
using music::Pitch;

TEST (IntervalDegree, PerfectBasedAndZeroBased)
{
    struct Case
    {
        int degree;
        bool perfectBased;
        int zeroBased;
    };
    // Zero-based moves the number one step toward zero and keeps the sign: 5 gives 4, -13 gives
    // -12. Both 1 and -1 land on 0, so the way down is lost there. Larger degrees are
    // perfect-based when taking off sevens leaves 1, 4 or 5: 11 leaves 4, 12 leaves 5, 15 leaves
    // 1. Degree 0 stays 0 and is not perfect-based.
    const Case cases[] = {
        { 1, true, 0 },
        { 2, false, 1 },
        { 3, false, 2 },
        { 4, true, 3 },
        { 5, true, 4 },
        { 6, false, 5 },
        { 7, false, 6 },
        { 8, true, 7 },
        { 11, true, 10 },
        { 12, true, 11 },
        { 15, true, 14 },
        { -1, true, 0 },
        { -2, false, -1 },
        { -4, true, -3 },
        { -5, true, -4 },
        { -6, false, -5 },
        { -8, true, -7 },
        { -13, false, -12 },
        { 0, false, 0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.degree);
        const Interval::Degree degree (c.degree);
        EXPECT_EQ (degree.isPerfectBased(), c.perfectBased);
        EXPECT_EQ (degree.getZeroBased(), c.zeroBased);
    }
}

TEST (Interval, SetTypeSafeFitsTheTypeToTheDegree)
{
    struct Case
    {
        int degree;
        Interval::Type requested;
        Interval::Type stored;
    };
    // Maj and Min have no meaning on a perfect-based degree and turn into Per; Per on another
    // degree turns into Maj. Dim, Aug and Und are kept as asked. The sign of the degree plays no
    // part, and degree 0 is fitted like a third or sixth because it is not perfect-based.
    const Case cases[] = {
        { 4, Interval::Maj, Interval::Per },
        { -4, Interval::Maj, Interval::Per },
        { 5, Interval::Min, Interval::Per },
        { -6, Interval::Maj, Interval::Maj },
        { 6, Interval::Per, Interval::Maj },
        { -6, Interval::Per, Interval::Maj },
        { -8, Interval::Per, Interval::Per },
        { 3, Interval::Min, Interval::Min },
        { 5, Interval::Dim, Interval::Dim },
        { 3, Interval::Aug, Interval::Aug },
        { 1, Interval::Und, Interval::Und },
        { 0, Interval::Per, Interval::Maj },
        { 0, Interval::Min, Interval::Min },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.degree) + " " + juce::String ((int) c.requested));
        // Starting from Und means a stored Per or Maj can only have come from setTypeSafe, not
        // from the constructor.
        Interval interval (c.degree, Interval::Und);
        interval.setTypeSafe (c.requested);
        EXPECT_EQ (interval.getType(), c.stored);
        EXPECT_EQ (interval.getDegree().getNumber(), c.degree);
    }
}

TEST (Interval, ReadsAndPrintsText)
{
    struct Case
    {
        const char* text;
        int degree;
        Interval::Type type;
        const char* printed;
    };
    // Reading always yields an interval in these rows: an unmatched type becomes Und and a missing
    // number becomes 0. The two parts fail separately, so "Xyz7" still keeps its 7.
    const Case cases[] = {
        { "Maj3", 3, Interval::Maj, "Maj3" },
        { "-Per5", -5, Interval::Per, "-Per5" },
        { "Min10", 10, Interval::Min, "Min10" },
        { "Dim7", 7, Interval::Dim, "Dim7" },
        { "Aug4", 4, Interval::Aug, "Aug4" },
        { "Maj5", 5, Interval::Per, "Per5" }, // fitted to the degree
        { "Per3", 3, Interval::Maj, "Maj3" },
        { "-Maj3", -3, Interval::Maj, "-Maj3" },
        { "Maj-3", -3, Interval::Maj, "-Maj3" }, // a "-" anywhere goes down
        { "Min", 0, Interval::Min, "Min0" },
        { "", 0, Interval::Und, "Und0" },
        { "maj3", 3, Interval::Und, "Und3" }, // the type is compared exactly
        { "Xyz7", 7, Interval::Und, "Und7" },
        { "Ma", 0, Interval::Und, "Und0" },
        { "Min6th", 6, Interval::Min, "Min6" }, // the degree stops at the first non-digit
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        const auto interval = Interval::fromString (c.text);
        EXPECT_EQ (interval.getDegree().getNumber(), c.degree);
        EXPECT_EQ (interval.getType(), c.type);
        // The printed form is the normal one, with any minus in front and the fitted type, so it
        // can differ from the text read.
        EXPECT_EQ (interval.toString(), c.printed);
    }
}

TEST (Interval, SemitonesAndHostCodes)
{
    struct Case
    {
        int degree;
        Interval::Type type;
        int semitones;
        const char* hostCode;
    };
    // The size is the major or perfect size plus an offset, mirrored for downward degrees. Dim
    // takes one off a perfect size but two off a major one: Dim5 is 7 - 1 = 6, Dim7 is 11 - 2 = 9.
    // Each octave adds 12, so Dim12 is 12 + 7 - 1 = 18. Host codes are coarser than types: Min and
    // Dim share "4", Maj and Per share "5", so a minor and a diminished third cannot be told apart
    // by code.
    const Case cases[] = {
        { 3, Interval::Maj, 4, "5" },
        { 3, Interval::Min, 3, "4" },
        { 5, Interval::Per, 7, "5" },
        { 5, Interval::Dim, 6, "4" },
        { 4, Interval::Aug, 6, "6" },
        { 8, Interval::Per, 12, "5" },
        { 10, Interval::Maj, 16, "5" },
        { -3, Interval::Min, -3, "4" },
        { -4, Interval::Aug, -6, "6" },
        { 7, Interval::Dim, 9, "4" },
        { 6, Interval::Min, 8, "4" },
        { -6, Interval::Min, -8, "4" },
        { 1, Interval::Per, 0, "5" },
        { 1, Interval::Aug, 1, "6" },
        { 3, Interval::Dim, 2, "4" },
        { 12, Interval::Dim, 18, "4" },
        { 3, Interval::Und, 4, "-1" }, // undefined measures its natural size
        { 0, Interval::Und, 0, "-1" },
        { 0, Interval::Min, 1, "4" }, // degree 0: the offset, negated
        { 0, Interval::Aug, -1, "6" },
        { 0, Interval::Dim, 2, "4" },
    };
    for (const auto& c : cases)
    {
        const Interval interval (c.degree, c.type);
        SCOPED_TRACE (interval.toString());
        EXPECT_EQ (interval.getSemitones(), c.semitones);
        EXPECT_EQ (interval.getTypeInHostFormat(), c.hostCode);
    }
}

TEST (Interval, TypeOutsideTheEnumerationPrintsAsUndefined)
{
    // A value with no enumerator must fall back exactly as Und does, with no offset: the third
    // keeps its natural four semitones.
    const Interval interval (3, static_cast<Interval::Type> (9));
    EXPECT_EQ (interval.toString(), "Und3");
    EXPECT_EQ (interval.getTypeInHostFormat(), "-1");
    EXPECT_EQ (interval.getSemitones(), 4);
}

TEST (Interval, MeasuresTheDistanceBetweenTwoPitches)
{
    struct Case
    {
        const char* from;
        const char* to;
        const char* interval;
    };
    // The letters fix the degree first, and the semitones then fix the type. B3 to Cb4 sounds the
    // same note but is one letter up, so it is a second two short of major: Dim2. C4 to Ab3 is
    // three letters down counting both ends and four semitones, hence -Maj3. An Und answer drops
    // the real distance: C4 to Fbb4 is 3 semitones, while a fourth is naturally 5.
    const Case cases[] = {
        { "C4", "E4", "Maj3" },
        { "C4", "Eb4", "Min3" },
        { "E4", "C4", "-Maj3" },
        { "B3", "F4", "Dim5" },
        { "C4", "C#4", "Aug1" },
        { "B3", "Cb4", "Dim2" },
        { "C4", "Ab3", "-Maj3" },
        { "C4", "C4", "Per1" },
        { "C4", "C5", "Per8" },
        { "C4", "E5", "Maj10" },
        { "F#4", "C4", "-Aug4" },
        { "C4", "Ebb4", "Dim3" },
        { "C4", "Fbb4", "Und4" }, // two below a fourth: no type describes it
        { "C4", "D##4", "Und2" },
        { "F#4", "F#4", "Per1" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.from) + " to " + c.to);
        EXPECT_EQ (Interval::fromPitchDistance (Pitch::fromString (c.from), Pitch::fromString (c.to)).toString(),
                   c.interval);
    }
}

TEST (Interval, TransposesKeepingTheSpelling)
{
    struct Case
    {
        const char* pitch;
        const char* interval;
        const char* result;
    };
    // The degree picks the new letter and the accidentals make up the remaining semitones. Aug2
    // and Min3 are both three semitones, yet from C4 they give D#4 and Eb4. F#4 down a Min2 must
    // land on the letter E at MIDI 65, which is E#4 and not F4.
    const Case cases[] = {
        { "C4", "Maj3", "E4" },
        { "C4", "Aug2", "D#4" },
        { "C4", "Min3", "Eb4" },
        { "F#4", "Min2", "G4" },
        { "F#4", "-Min2", "E#4" },
        { "Bb3", "-Per5", "Eb3" },
        { "E4", "Min2", "F4" },
        { "Cb4", "Per8", "Cb5" },
        { "A4", "-Maj6", "C4" },
        { "F#4", "Maj10", "A#5" },
        { "B3", "Min2", "C4" },
        { "C4", "-Min2", "B3" },
        { "C4", "Per1", "C4" },
        { "Bb3", "Maj2", "C4" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.pitch) + " by " + c.interval);
        EXPECT_EQ (music::Utils::transposePitchByInterval (Pitch::fromString (c.pitch), Interval::fromString (c.interval))
                       .toString(),
                   c.result);
    }
}

TEST (Interval, MeasuringATranspositionGivesTheIntervalBack)
{
    // Every spelled interval beyond the unison, up and down, from every
    // natural, sharp and flat note: a mismatch in either direction between
    // measuring and transposing shows here.
    const Interval::Type types[] = { Interval::Per, Interval::Maj, Interval::Min, Interval::Dim, Interval::Aug };

    for (int letter = 0; letter < 7; ++letter)
    {
        for (int accidentals = -1; accidentals <= 1; ++accidentals)
        {
            // Diatonic number 35 is C4, so the seven letters run from C4 to B4.
            const auto from = Pitch::fromDiatonicNumberAndAcc (35 + letter, accidentals);

            for (int number = -15; number <= 15; ++number)
            {
                // Unisons do not all come back as they went: a Dim1 up measures as -Aug1. Degree 0
                // has no spelling of its own either, since staying put measures as Per1.
                if (number >= -1 && number <= 1)
                    continue;

                for (auto type : types)
                {
                    // Fitting the type keeps impossible pairs such as Maj5 out of the comparison,
                    // because measuring could never return them. Some types therefore repeat: Per,
                    // Maj and Min all become Per on a fifth.
                    Interval interval (number, Interval::Und);
                    interval.setTypeSafe (type);

                    const auto to = music::Utils::transposePitchByInterval (from, interval);
                    SCOPED_TRACE (from.toString() + " by " + interval.toString() + " gives " + to.toString());

                    // The semitone check alone would accept a wrong spelling, such as D#4 for Eb4;
                    // the text comparison after it catches that.
                    EXPECT_EQ (to.getMidiNumber() - from.getMidiNumber(), interval.getSemitones());
                    EXPECT_EQ (Interval::fromPitchDistance (from, to).toString(), interval.toString());
                }
            }
        }
    }
}
