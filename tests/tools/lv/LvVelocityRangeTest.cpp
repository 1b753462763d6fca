// Lyrvane's glissando at the loudest and softest ends, in the stand-in
// Sibelius: every velocity it writes is one a sounding MIDI note takes.

#include "tests/tools/lv/HarpScoreFixture.h"

using lvtest::HarpScore;
using lvtest::Mark;

// An fff end gave the glissando's notes velocity 128, past MIDI's range, and
// a ppp end 0, which silences a note; hairpins took them further. The levels
// past ff and pp now narrow towards 127 and 1 (fff 118, ppp 12), where ffff
// and niente stand.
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
        { "ppp to fff", { { 2, 0, "ppp" }, { 2, 768, "fff" } }, "74,18 76,37 77,55 79,73 81,91 83,110", "0:12 768:118" },
        { "fff to ppp", { { 2, 0, "fff" }, { 2, 768, "ppp" } }, "74,110 76,91 77,73 79,55 81,37 83,18", "0:118 768:12" },
        { "fff throughout", { { 1, 0, "fff" } }, "74,118 76,118 77,118 79,118 81,118 83,118", "0:118 768:118" },
        { "ppp throughout", { { 1, 0, "ppp" } }, "74,12 76,12 77,12 79,12 81,12 83,12", "0:12 768:12" },
        // fff and a crescendo before the source: 4 + 1, 144 as 64 + 16 a
        // level computed it, now ffff's level.
        { "crescendo after fff", { { 1, 0, "fff" }, { 1, 512, "<" } }, "74,122 76,122 77,122 79,122 81,122 83,122", "0:122 768:122" },
        { "diminuendo after ppp", { { 1, 0, "ppp" }, { 1, 512, ">" } }, "74,8 76,8 77,8 79,8 81,8 83,8", "0:8 768:8" },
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
