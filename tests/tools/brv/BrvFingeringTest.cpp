/*
 * Checks how a fingering is read from JSON text, edited and written back. Input goes in through
 * fromString, the getters show what was kept, and toString shows what would be stored. Unusable
 * text ends as an empty fingering rather than an error, and the edits work on the same spots and
 * modes that reading filled.
 */
#include "tools/brv/model/BrvFingering.h"

#include <gtest/gtest.h>

using brv::BrvFingering;
using Mode = BrvFingering::StringMode;

namespace
{
// The JSON writer's own layout ends its lines with CR LF; the checks read LF.
juce::String text (const BrvFingering& f) { return f.toString().replace ("\r\n", "\n"); }
} // namespace

TEST (BrvFingering, EmptyTextsAndArraysGiveTheEmptyFingering)
{
    // Two of these are valid JSON but no object, and the last does not parse; all must end as the
    // default fingering does.
    for (const char* text : { "", "[1, 2]", "42", "{not json" })
    {
        SCOPED_TRACE (text);
        const auto f = BrvFingering::fromString (text);
        EXPECT_EQ (f.getChordName(), "");
        EXPECT_TRUE (f.getSpots().empty());
        EXPECT_FALSE (f.getBassNote());
    }
    // Asked of the raw output, because text() would hide the CR LF.
    EXPECT_TRUE (BrvFingering().toString().contains ("\r\n"));
    EXPECT_EQ (text (BrvFingering()), "{\n  \"chordName\": \"\",\n  \"stringModes\": [],\n  \"spots\": []\n}");
}

TEST (BrvFingering, ReadingRules)
{
    // Without "stringModes" the spots are not read.
    const auto noModes = BrvFingering::fromString (R"({"chordName": "G", "spots": [{"fretNumber": 2, "stringNumber": 1}]})");
    EXPECT_EQ (noModes.getChordName(), "G");
    EXPECT_TRUE (noModes.getSpots().empty());

    const auto f = BrvFingering::fromString (R"({"chordName": 7, "bassNote": {"text": "Bb"},
        "stringModes": [{"stringNumber": 2, "stringMode": "open"}, 5, {"stringNumber": "3", "stringMode": "Muted"},
                        {"stringNumber": 3, "stringMode": "Open"}],
        "spots": [{"fretNumber": 2.9, "stringNumber": 1, "fingerNumber": true}, {"fretNumber": 2, "stringNumber": 1}, "x", {}]})");
    EXPECT_EQ (f.getChordName(), "7");
    ASSERT_TRUE (f.getBassNote());
    EXPECT_EQ (f.getBassNote()->text, "Bb");
    EXPECT_EQ (f.getBassNote()->fretNumber, 0); // drawn at the nut
    EXPECT_EQ (f.getStringMode (2), Mode::none);
    EXPECT_EQ (f.getStringModes().count (2), 1u); // kept as read, written back as ""
    EXPECT_EQ (f.getStringMode (3), Mode::Open); // the later entry wins
    // Four entries give three spots: "x" is dropped because it is no object, while {} stays as a
    // spot with zeros.
    ASSERT_EQ (f.getSpots().size(), 3u);
    // Numbers are cut, not rounded, so 2.9 becomes 2, and true counts as finger 1.
    EXPECT_EQ (f.getSpots()[0].fretNumber, 2);
    EXPECT_EQ (f.getSpots()[0].fingerNumber, 1);
    // A missing finger stays unset, which differs from finger 0.
    EXPECT_FALSE (f.getSpots()[1].fingerNumber);
    EXPECT_EQ (f.getSpots()[2].stringNumber, 0);
    EXPECT_TRUE (text (f).contains ("\"stringNumber\": 2,\n      \"stringMode\": \"\""));
}

TEST (BrvFingering, EditingKeepsOneSpotPerPlaceAndNoEmptyModes)
{
    auto f = BrvFingering::fromString (R"({"stringModes": [], "spots": [
        {"fretNumber": 3, "stringNumber": 2, "fingerNumber": 1}, {"fretNumber": 5, "stringNumber": 4},
        {"fretNumber": 3, "stringNumber": 2, "fingerNumber": 2}]})");
    // The calls take the string first and then the fret, the reverse of the order in the JSON
    // above.
    EXPECT_EQ (f.findSpot (2, 3)->fingerNumber, 1); // the first of the two duplicates
    f.addOrUpdateSpot (4, 5, 3);
    EXPECT_EQ (f.getSpots()[1].fingerNumber, 3); // updated in place
    f.removeSpot (2, 3);
    // Removal takes both duplicates at string 2, fret 3, so three spots become one.
    ASSERT_EQ (f.getSpots().size(), 1u);
    f.addOrUpdateSpot (1, 1, std::nullopt);
    EXPECT_EQ (f.getSpots().back().stringNumber, 1);

    // Setting none on a string without an entry must not create one; below, it erases the Muted
    // entry.
    f.setStringMode (3, Mode::none);
    EXPECT_TRUE (f.getStringModes().empty());
    f.setStringMode (3, Mode::Muted);
    f.setStringMode (3, Mode::none);
    EXPECT_TRUE (f.getStringModes().empty());

    f.setChordName ("C");
    f.setBassNote ({ "E", 4 });
    const auto back = BrvFingering::fromString (f.toString());
    EXPECT_EQ (back.toString(), f.toString());
    EXPECT_TRUE (text (f).startsWith ("{\n  \"chordName\": \"C\",\n  \"bassNote\": {\n    \"text\": \"E\",\n    \"fretNumber\": 4\n  },"));

    struct Case
    {
        int string, index;
    };
    // Strings 1 to 4 map to 4 - string, so string 1 gives 3. Numbers outside that range give 0,
    // the same index as string 4.
    for (const auto c : { Case { 1, 3 }, Case { 2, 2 }, Case { 3, 1 }, Case { 4, 0 }, Case { 0, 0 }, Case { 9, 0 } })
        EXPECT_EQ (BrvFingering::stringNumberToIndex (c.string), c.index) << c.string;
}
