#include "tests/tools/lv/HarpScoreFixture.h"

using lvtest::HarpScore;
using lvtest::Mark;

// The strings between the two notes sound through note-on texts whose
// velocities run evenly from the dynamic at the source to the one at the
// destination; both notes get the velocities of their ends.
TEST (LyrvanePlugin, GlissandoVelocitiesFollowTheDynamicsAtBothEnds)
{
    struct Case
    {
        const char* name;
        std::vector<Mark> marks;
        bool writtenOut;
        const char* noteOns; // pitch,velocity of D5 E5 F5 G5 A5 B5
        const char* ends;    // position:velocity of source and destination
    };
    const Case cases[] = {
        // 80 + 32 k / 7, rounded
        { "mf to ff", { { 2, 0, "mf" }, { 2, 768, "ff" } }, false, "74,85 76,89 77,94 79,98 81,103 83,107", "0:80 768:112" },
        // 112 - 96 k / 7, rounded
        { "ff to pp", { { 2, 0, "ff" }, { 2, 768, "pp" } }, false, "74,98 76,85 77,71 79,57 81,43 83,30", "0:112 768:16" },
        { "no dynamic at either end", {}, false, "74,64 76,64 77,64 79,64 81,64 83,64", "0:64 768:64" },
        // A mark at the bar's end of an earlier bar still holds; other
        // texts are no dynamics.
        { "dynamic from an earlier bar", { { 1, 512, "f" }, { 2, 256, "dolce" } }, false, "74,96 76,96 77,96 79,96 81,96 83,96", "0:96 768:96" },
        // p, then a crescendo before the source: -2 + 1.
        { "crescendo after p", { { 1, 0, "p" }, { 1, 512, "<" } }, false, "74,48 76,48 77,48 79,48 81,48 83,48", "0:48 768:48" },
        // Written out, the run's notes are silent and the shortened source
        // still starts the commands.
        { "written out, mf to ff", { { 2, 0, "mf" }, { 2, 768, "ff" } }, true, "74,85 76,89 77,94 79,98 81,103 83,107", "0:80 768:112" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        HarpScore fixture;
        for (const auto& mark : c.marks)
            fixture.place (mark);
        fixture.apply (c.writtenOut);
        EXPECT_EQ (fixture.noteOns(), juce::String (c.noteOns));
        EXPECT_EQ (fixture.endVelocities(), juce::String (c.ends));
    }
}

// Applying again over the same notes first removes the earlier glissando:
// its inner chords, lines, slur, "gliss." text and commands.
TEST (LyrvanePlugin, ApplyingAgainReplacesTheEarlierGlissando)
{
    for (const bool writtenOut : { false, true })
    {
        SCOPED_TRACE (writtenOut ? "written out" : "not written out");
        HarpScore fixture;
        fixture.place ({ 2, 0, "mf" });
        fixture.apply (writtenOut);
        const auto once = fixture.barContents();
        ASSERT_TRUE (once.contains ("gliss.")) << once;
        fixture.apply (writtenOut);
        EXPECT_EQ (fixture.barContents(), once);
        EXPECT_EQ (fixture.noteOns(), "74,80 76,80 77,80 79,80 81,80 83,80");
    }
}
