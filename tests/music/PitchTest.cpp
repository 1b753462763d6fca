#include "music/Pitch.h"

#include <gtest/gtest.h>

namespace
{
// A pitch is fully pinned down by its diatonic number (letter and octave),
// its MIDI number (which then fixes the accidentals) and its text.
struct Expected
{
    int diatonic;
    int midi;
    const char* text;
};

void expectPitch (const music::Pitch& pitch, const Expected& expected)
{
    EXPECT_EQ (pitch.getDiatonicNumber(), expected.diatonic);
    EXPECT_EQ (pitch.getMidiNumber(), expected.midi);
    EXPECT_EQ (pitch.toString(), expected.text);
}
} // namespace

TEST (Pitch, ReadsTextLetterOctaveAndAccidentalsIndependently)
{
    struct Case
    {
        const char* text;
        Expected expected;
    };
    const Case cases[] = {
        { "C#4", { 35, 61, "C#4" } },
        { "Bb3", { 34, 58, "Bb3" } },
        { "A4", { 40, 69, "A4" } },
        { "G9", { 74, 127, "G9" } },
        { "C-1", { 0, 0, "C-1" } },
        { "C#-1", { 0, 1, "C#-1" } },
        { "Ebb5", { 44, 74, "Ebb5" } },
        { "F##3", { 31, 55, "F##3" } },
        { "E###2", { 23, 43, "E2" } }, // three sharps have no text of their own
        { "Fbbb3", { 31, 50, "F3" } }, // nor have three flats
        { "Cb", { 7, 11, "Cb0" } }, // no octave reads as 0
        { "b4", { 35, 59, "Cb4" } }, // lower-case letter: C, and the b is a flat
        { "C#b4", { 35, 61, "C#4" } }, // the sharp is found first
        { "H4", { 35, 60, "C4" } }, // not a letter A to G
        { "", { 7, 12, "C0" } },
        { "A4x", { 40, 69, "A4" } }, // the octave stops at the first non-digit
        { "D 3", { 29, 50, "D3" } }, // leading blanks before the octave are skipped
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        expectPitch (music::Pitch (juce::String (c.text)), c.expected);
        expectPitch (music::Pitch::fromString (c.text), c.expected);
    }
}

TEST (Pitch, SpellsMidiNumbersWithSharps)
{
    struct Case
    {
        int midi;
        Expected expected;
    };
    const Case cases[] = {
        { 60, { 35, 60, "C4" } },
        { 61, { 35, 61, "C#4" } },
        { 63, { 36, 63, "D#4" } },
        { 64, { 37, 64, "E4" } },
        { 65, { 38, 65, "F4" } },
        { 70, { 40, 70, "A#4" } },
        { 71, { 41, 71, "B4" } },
        { 0, { 0, 0, "C-1" } },
        { 127, { 74, 127, "G9" } },
        { 128, { 74, 128, "G#9" } },
        // Out of range numbers follow the same truncating arithmetic: a
        // negative remainder lands on a plain C.
        { -12, { -7, -12, "C-2" } },
        { -1, { 0, 0, "C-1" } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.midi);
        expectPitch (music::Pitch (c.midi), c.expected);
        expectPitch (music::Pitch::fromMidiNumber (c.midi), c.expected);
    }
}

TEST (Pitch, MidiNumberCountsAccidentalsAcrossOctaveBoundaries)
{
    EXPECT_EQ (music::Pitch::fromString ("A4").getMidiNumber(), 69);
    EXPECT_EQ (music::Pitch::fromString ("Cb4").getMidiNumber(), 59);
    EXPECT_EQ (music::Pitch::fromString ("B#3").getMidiNumber(), 60);
    EXPECT_EQ (music::Pitch::fromString ("E1").getMidiNumber(), 28);
    EXPECT_EQ (music::Pitch::fromString ("G3").getMidiNumber(), 55);
}

TEST (Pitch, BuildsFromDiatonicNumbers)
{
    struct Case
    {
        int diatonic;
        int midiOrAccidentals;
        bool fromMidi;
        Expected expected;
    };
    const Case cases[] = {
        { 35, 61, true, { 35, 61, "C#4" } },
        { 36, 61, true, { 36, 61, "Db4" } },
        { 35, 59, true, { 35, 59, "Cb4" } },
        { 34, 60, true, { 34, 60, "B#3" } },
        { 41, 71, true, { 41, 71, "B4" } },
        { 41, -1, false, { 41, 70, "Bb4" } },
        { 0, 0, false, { 0, 0, "C-1" } },
        { 38, 2, false, { 38, 67, "F##4" } },
        // Negative numbers truncate toward zero like the MIDI case.
        { -1, 0, false, { 0, 0, "C-1" } },
        { -8, 0, false, { -7, -12, "C-2" } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.diatonic);
        expectPitch (c.fromMidi ? music::Pitch::fromDiatonicNumberAndMidiNumber (c.diatonic, c.midiOrAccidentals)
                                : music::Pitch::fromDiatonicNumberAndAcc (c.diatonic, c.midiOrAccidentals),
                     c.expected);
    }
}

TEST (Pitch, OctaveAndAccidentalsChangeAlone)
{
    auto pitch = music::Pitch::fromString ("F#");
    EXPECT_EQ (pitch.getOctave(), 0);

    pitch.setOctave (4);
    EXPECT_EQ (pitch.toString(), "F#4");
    EXPECT_EQ (pitch.toStringNoOctave(), "F#");

    pitch.setAccidentals (-2);
    EXPECT_EQ (pitch.toString(), "Fbb4");
    EXPECT_EQ (pitch.toStringNoOctave(), "Fbb");
    EXPECT_EQ (pitch.getMidiNumber(), 63);
}

TEST (Pitch, DefaultIsC0)
{
    expectPitch (music::Pitch(), { 7, 12, "C0" });
}

TEST (Pitch, EqualOrOctaveOfComparesWholeOctavesEitherWay)
{
    const auto c4 = music::Pitch::fromString ("C4");
    for (int midi : { 36, 48, 60, 72, 84, 0, -12 })
    {
        SCOPED_TRACE (midi);
        EXPECT_TRUE (c4.isEqualOrOctaveOf (midi));
    }
    for (int midi : { 61, 62, 59, 71, 1, -1 })
    {
        SCOPED_TRACE (midi);
        EXPECT_FALSE (c4.isEqualOrOctaveOf (midi));
    }

    // A spelling counts by its sound: B#3 is an octave of C5.
    EXPECT_TRUE (music::Pitch::fromString ("B#3").isEqualOrOctaveOf (72));
}
