/*
 * Checks the conversions from an export payload to an import payload, and from there to the
 * contents of a MIDI paste or a MuseScore paste. Each takes parsed JSON and gives a new value, or
 * void when the input as a whole is unusable; unusable entries inside the lists are left out.
 * Expected values mostly pass through the same json and line helpers as the results, so the layout
 * of the literals does not matter.
 */
#include "tests/tools/zlt/ZltTestSupport.h"
#include "tools/zlt/payload/PayloadConversions.h"

#include <gtest/gtest.h>

namespace
{
using zlttest::json;
using zlttest::line;

// Bar 2 starts at 1024, the length of bar 1, so its positions 256 and 768 become 1280 and 1792.
// The tied pitch 50 joins its successor into one note of 256 + 256 = 512. The entry that is not a
// staff takes no index, so the staves after it are 1 and 2. Export notes carry no velocity here
// and receive 100.
TEST (PayloadConversions, ExportPayloadBecomesAnImportPayload)
{
    const auto exported = json (R"({
        "barList": [{"barNumber": 1, "meter": "4/4", "length": 1024}, {"barNumber": 2, "meter": "3/4", "length": 768}],
        "staffList": [
            {"staffBarList": [{"barNumber": 2, "potList": [{"position": 256, "duration": 256, "voice": 2, "noteList": [{"pitch": 67}]},
                                                            {"position": 768, "duration": 128, "voice": 1, "noteList": [{"pitch": 60}]}]}]},
            "not a staff",
            {"staffBarList": []},
            {"staffBarList": [{"barNumber": 1, "potList": [{"position": 0, "duration": 256, "voice": 1, "noteList": [{"pitch": 50, "tied": true}]},
                                                            {"position": 256, "duration": 256, "voice": 1, "noteList": [{"pitch": 50}]}]}]}
        ]})");

    EXPECT_EQ (line (zlt::exportPayloadToImportPayload (exported)),
               line (json (R"({"totalTicks": 1792, "staffList": [
                   {"relativeStaffIndex": 0, "noteList": [
                       {"relativeTicks": 1280, "pitch": 67, "duration": 256, "velocity": 100, "voice": 2, "relativeBarIndex": 1, "positionInBar": 256},
                       {"relativeTicks": 1792, "pitch": 60, "duration": 128, "velocity": 100, "voice": 1, "relativeBarIndex": 1, "positionInBar": 768}]},
                   {"relativeStaffIndex": 1, "noteList": []},
                   {"relativeStaffIndex": 2, "noteList": [
                       {"relativeTicks": 0, "pitch": 50, "duration": 512, "velocity": 100, "voice": 1, "relativeBarIndex": 0, "positionInBar": 0}]}]})")));
}

TEST (PayloadConversions, ExportConversionFailsWithoutBars)
{
    EXPECT_TRUE (zlt::exportPayloadToImportPayload (json ("[]")).isVoid());
    EXPECT_TRUE (zlt::exportPayloadToImportPayload (json (R"({"barList": [3]})")).isVoid());
    // One bar object is enough: a missing staffList gives an empty list, and the total is the
    // bar's length.
    EXPECT_EQ (line (zlt::exportPayloadToImportPayload (json (R"({"barList": [{"length": 100}]})"))),
               line (json (R"({"totalTicks": 100, "staffList": []})")));
}

TEST (PayloadConversions, PasteMidiContentIsFiveNumbersPerNote)
{
    // The numbers stand in the order ticks, pitch, duration, velocity, voice. Duration and voice
    // are raised to at least 1, while pitch 200, the text "77" and the index "x" pass through
    // unchanged. The bare 7 and 5 are dropped because they are not objects.
    const auto imported = json (R"({"totalTicks": "77", "staffList": [
        {"relativeStaffIndex": 3, "noteList": [{"relativeTicks": 0, "pitch": 60, "duration": 0, "velocity": 90, "voice": 0},
                                                {"relativeTicks": 5, "pitch": 200, "duration": 9, "velocity": 1, "voice": 3}, 7]},
        {"relativeStaffIndex": "x"}, 5]})");

    EXPECT_EQ (line (zlt::buildPasteMidiContent (imported)),
               line (json (R"({"totalTicks": "77", "staffList": [
                   {"relativeStaffIndex": 3, "noteList": [[0, 60, 1, 90, 1], [5, 200, 9, 1, 3]]},
                   {"relativeStaffIndex": "x", "noteList": []}]})")));

    EXPECT_TRUE (zlt::buildPasteMidiContent (json ("[1]")).isVoid());
}

TEST (PayloadConversions, MuseScoreBodyIsScaledToTheDivision)
{
    // Ticks scale by 480 / 256 and round: 85 gives 159.375, so 159, and 1 gives 1.875, so 2.
    // Voices count from 0 here and stop at 3, so 7 becomes 3. Pitch 128 and the notes with zero or
    // no duration are dropped, the rest keep their order, and the index "2" becomes a number.
    const auto imported = json (R"({"totalTicks": 1000, "staffList": [
        {"relativeStaffIndex": 0, "noteList": [{"relativeTicks": 85, "pitch": 60, "duration": 1, "voice": 1},
                                                {"relativeTicks": 0, "pitch": 64, "duration": 256, "voice": 7},
                                                {"relativeTicks": 0, "pitch": 128, "duration": 256, "voice": 1},
                                                {"relativeTicks": 0, "pitch": 65, "duration": 0, "voice": 1},
                                                {"relativeTicks": 0, "pitch": 66, "voice": 0}]},
        {"relativeStaffIndex": "2"}]})");

    EXPECT_EQ (line (zlt::importPayloadToMuseScorePaste (imported, 480)),
               line (json (R"({"division": 480, "totalTicks": 1875, "staffList": [
                   {"relativeStaffIndex": 0, "noteList": [{"tick": 159, "durationTicks": 2, "pitch": 60, "voice": 0},
                                                           {"tick": 0, "durationTicks": 480, "pitch": 64, "voice": 3}]},
                   {"relativeStaffIndex": 2, "noteList": []}]})")));

    // A division that is not positive is replaced by 480.
    for (const auto division : { 0, -1 })
        EXPECT_EQ (zlt::importPayloadToMuseScorePaste (imported, division)["division"], juce::var (480)) << division;

    EXPECT_TRUE (zlt::importPayloadToMuseScorePaste (juce::var(), 480).isVoid());
}
} // namespace
