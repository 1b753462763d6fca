// Lyrvane's glissando at the loudest and softest ends, in the stand-in
// Sibelius: every velocity it writes is one a sounding MIDI note takes.

#include "tests/tools/lv/HarpScoreFixture.h"

using lvtest::HarpScore;
using lvtest::Mark;

// An fff end gave the glissando's notes velocity 128, past MIDI's range, and
// a ppp end 0, which silences a note; hairpins took them further.
TEST (LvVelocityRange, ThePppAndFffEndsStayWithinOneTo127)
{
    struct Case
    {
        const char* name;
        std::vector<Mark> marks;
        const char* noteOns; // pitch,velocity of D5 E5 F5 G5 A5 B5
        const char* ends;    // position:velocity of source and destination
    };
    const Case cases[] = {
        { "ppp to fff", { { 2, 0, "ppp" }, { 2, 768, "fff" } }, "74,18 76,37 77,55 79,73 81,91 83,110", "0:1 768:127" },
        { "fff to ppp", { { 2, 0, "fff" }, { 2, 768, "ppp" } }, "74,110 76,91 77,73 79,55 81,37 83,18", "0:127 768:1" },
        { "fff throughout", { { 1, 0, "fff" } }, "74,127 76,127 77,127 79,127 81,127 83,127", "0:127 768:127" },
        { "ppp throughout", { { 1, 0, "ppp" } }, "74,1 76,1 77,1 79,1 81,1 83,1", "0:1 768:1" },
        // fff and a crescendo before the source: 4 + 1, 144 as computed.
        { "crescendo after fff", { { 1, 0, "fff" }, { 1, 512, "<" } }, "74,127 76,127 77,127 79,127 81,127 83,127", "0:127 768:127" },
        { "diminuendo after ppp", { { 1, 0, "ppp" }, { 1, 512, ">" } }, "74,1 76,1 77,1 79,1 81,1 83,1", "0:1 768:1" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        HarpScore fixture;
        for (const auto& mark : c.marks)
            fixture.place (mark);
        fixture.apply (false);
        EXPECT_EQ (fixture.noteOns(), juce::String (c.noteOns));
        EXPECT_EQ (fixture.endVelocities(), juce::String (c.ends));
    }
}
