/*
 * Pins down the text forms and arithmetic of Quellan's value types, with no host or preset
 * involved. Fingerings and enumerations are read from text and written back, which shows how
 * short, long or unknown input is settled. Flute keys are then turned into an interval and an
 * octave count for each direction.
 */
#include "tools/qln/model/FluteKey.h"

#include <gtest/gtest.h>

using namespace qln;

TEST (QlnFingering, TextForm)
{
    struct Case
    {
        const char* text;
        const char* written;
    };
    // Space, tab and x each take up a hole and read as open, so "11 1x" is 1, 1, 0, 1, 0 and is
    // padded to 110100. Short text is filled with open holes, and writing stops after six.
    const Case cases[] = { { "", "000000" },        { "11111", "111110" },     { "1111H", "1111H0" },
                           { "111\t11", "111011" }, { "11 1x", "110100" },     { "11111111HH", "111111" } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        const auto f = QlnFingering::fromString (c.text);
        EXPECT_EQ (f.toString(), c.written);
        EXPECT_EQ (f.getHoleCount(), 6);
    }
    // Characters past the sixth are kept though never written.
    EXPECT_EQ (QlnFingering::fromString ("000000 H").getHolePosition (7), QlnHolePosition::half);
    EXPECT_EQ (QlnFingering().getHolePosition (3), QlnHolePosition::open);
}

TEST (QlnFingering, EnumerationTextsReadTheirSecondValueForAnythingElse)
{
    EXPECT_EQ (holeCountOf (QlnFluteType::fromString ("FiveHole")), 5);
    // Matching is exact: a different case or a trailing space is enough to give the fallback
    // value.
    EXPECT_EQ (QlnFluteType::fromString ("fivehole").toString(), "SixHole");
    EXPECT_EQ (NewPartPlace::fromString ("Above").toString(), "Above");
    EXPECT_EQ (NewPartPlace::fromString ("").toString(), "Below");
    EXPECT_EQ (NewPartSize::fromString ("normal").toString(), "Small");
    EXPECT_EQ (TransposeDirection::fromString ("Concert").toString(), "Concert");
    EXPECT_EQ (TransposeDirection::fromString ("Concert ").toString(), "NakaiTab");
}

TEST (QlnFluteKey, TranspositionAndRange)
{
    struct Case
    {
        const char* key;
        TransposeDirection::Value direction;
        const char* interval;
        int octaves;
    };
    // The interval is measured from F#4 and changes sign with the direction, but the octave count
    // does not. A3 is F#4 (66) up a minor third to A4 (69), then down an octave to 57, hence -Min3
    // with -1 even towards NakaiTab. A key without an octave counts as octave 4.
    const Case cases[] = {
        { "G4", TransposeDirection::NakaiTab, "-Min2", 0 }, { "G4", TransposeDirection::Concert, "Min2", 0 },
        { "", TransposeDirection::Concert, "Per1", 0 },     { "F#", TransposeDirection::NakaiTab, "Per1", 0 },
        { "A3", TransposeDirection::NakaiTab, "-Min3", -1 }, { "E4", TransposeDirection::Concert, "-Maj2", 0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.key) + " " + TransposeDirection { c.direction }.toString());
        const auto info = FluteKey (c.key).getTransposeIntervalInfo ({ c.direction });
        EXPECT_EQ (info.interval.toString(), c.interval);
        EXPECT_EQ (info.concertOctaves, c.octaves);
    }
    EXPECT_EQ (FluteKey ("").getKey(), "F#");

    const auto range = FluteKey::getPlayableNotesInfo();
    EXPECT_EQ (range.lowestPitch, 66);
    EXPECT_EQ (range.highestPitch, 82);
    EXPECT_EQ (range.uncomfortablePitches, std::vector<int> { 67 });
}
