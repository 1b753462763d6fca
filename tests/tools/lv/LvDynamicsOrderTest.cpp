// Lyrvane's glissando velocities against every dynamic the host's expression
// text gives, in the stand-in Sibelius: each level sounds louder than every
// softer one, niente softest of all, and no velocity leaves MIDI's 1 to 127.

#include "tests/tools/lv/HarpScoreFixture.h"

#include <random>
#include <set>

using lvtest::HarpScore;
using lvtest::Mark;

namespace
{
// The dynamics from silence upwards; texts of one row sound alike. An accent
// sounds at the level it strikes, a forte-piano at the level it holds.
const std::vector<std::vector<const char*>> loudness = {
    { "n" },
    { "pppppp" },
    { "ppppp" },
    { "pppp" },
    { "ppp" },
    { "pp", "sfpp" },
    { "p", "fp", "ffp", "sfp" },
    { "mp" },
    { "mf" },
    { "f", "sf", "sfz", "fz", "rf", "rfz" },
    { "ff", "sff", "sffz", "ffz" },
    { "fff" },
    { "ffff" },
    { "fffff" },
    { "ffffff" },
};

struct Velocities
{
    int source = 0, destination = 0;
    std::vector<int> inner; // the strings between, from the source on
};

// The note-on velocities after the glissando is written over the marks.
Velocities glissandoOver (const std::vector<Mark>& marks)
{
    HarpScore fixture;
    for (const auto& mark : marks)
        fixture.place (mark);
    fixture.apply (false);

    Velocities v;
    for (const auto& on : juce::StringArray::fromTokens (fixture.noteOns(), " ", ""))
        v.inner.push_back (on.fromFirstOccurrenceOf (",", false, false).getIntValue());
    const auto ends = juce::StringArray::fromTokens (fixture.endVelocities(), " ", "");
    EXPECT_EQ (ends.size(), 2) << fixture.endVelocities();
    if (ends.size() == 2)
    {
        v.source = ends[0].fromFirstOccurrenceOf (":", false, false).getIntValue();
        v.destination = ends[1].fromFirstOccurrenceOf (":", false, false).getIntValue();
    }
    return v;
}

std::vector<const char*> allTexts()
{
    std::vector<const char*> texts;
    for (const auto& row : loudness)
        texts.insert (texts.end(), row.begin(), row.end());
    return texts;
}

// From the source through the strings to the destination: within 1 to 127,
// never turning back.
void expectARun (const Velocities& v)
{
    std::vector<int> run { v.source };
    run.insert (run.end(), v.inner.begin(), v.inner.end());
    run.push_back (v.destination);
    EXPECT_EQ (run.size(), 8u);
    for (size_t i = 0; i < run.size(); ++i)
    {
        EXPECT_GE (run[i], 1);
        EXPECT_LE (run[i], 127);
        if (i > 0)
        {
            EXPECT_TRUE (v.source <= v.destination ? run[i - 1] <= run[i] : run[i - 1] >= run[i]) << i << ": " << run[i - 1] << " then " << run[i];
        }
    }
}

int levelOf (const juce::String& text)
{
    for (size_t level = 0; level < loudness.size(); ++level)
        for (const auto* t : loudness[level])
            if (text == t)
                return (int) level;
    return -1;
}
} // namespace

// An "n" gave 64, louder than "p", and "fp", "sf" or "pppp" were no dynamic
// at all, so the glissando sounded the mark before them.
TEST (LvDynamicsOrder, EveryDynamicTextSoundsInItsPlace)
{
    std::vector<int> levelVelocity;
    for (const auto& row : loudness)
    {
        std::set<int> heard;
        for (const auto* text : row)
        {
            SCOPED_TRACE (text);
            // An "mf" earlier in the bar shows that the text itself is read.
            const auto v = glissandoOver ({ { 1, 0, "mf" }, { 2, 0, text } });
            EXPECT_EQ (v.source, v.destination);
            for (const auto velocity : v.inner)
                EXPECT_EQ (velocity, v.source);
            EXPECT_GE (v.source, 1);
            EXPECT_LE (v.source, 127);
            heard.insert (v.source);
        }
        EXPECT_EQ (heard.size(), 1u) << row.front() << " and its row sound unlike";
        levelVelocity.push_back (*heard.begin());
    }
    EXPECT_EQ (levelVelocity.front(), 1) << "niente is the softest sounding note";
    for (size_t level = 1; level < levelVelocity.size(); ++level)
        EXPECT_LT (levelVelocity[level - 1], levelVelocity[level]) << loudness[level - 1].front() << " against " << loudness[level].front();
}

// Any dynamic at each end: the strings between run from the source's
// velocity to the destination's without turning back, and the louder end is
// the one whose dynamic is louder.
TEST (LvDynamicsOrder, GlissandiBetweenAnyTwoDynamicsRunInOrder)
{
    for (const auto* from : allTexts())
        for (const auto* to : allTexts())
        {
            SCOPED_TRACE (juce::String (from) + " to " + to);
            const auto v = glissandoOver ({ { 2, 0, from }, { 2, 768, to } });
            expectARun (v);
            if (levelOf (from) != levelOf (to))
            {
                EXPECT_EQ (levelOf (from) < levelOf (to), v.source < v.destination);
            }
            if (HasFailure())
                return;
        }
}

// Hairpins after the source's dynamic move its level the way they point,
// never past what a MIDI note takes.
TEST (LvDynamicsOrder, HairpinsMoveTheLevelTheirWayWithinRange)
{
    const auto texts = allTexts();
    const auto seed = std::random_device {}();
    SCOPED_TRACE ("seed " + std::to_string (seed));
    std::mt19937 random (seed);
    const auto pick = [&random] (int n) { return std::uniform_int_distribution<int> (0, n - 1) (random); };

    for (int round = 0; round < 60; ++round)
    {
        const auto* from = texts[(size_t) pick ((int) texts.size())];
        const auto* to = texts[(size_t) pick ((int) texts.size())];
        const int hairpins = 1 + pick (3);
        const bool crescendo = pick (2) == 1;
        std::vector<Mark> marks { { 1, 0, from } };
        for (int i = 0; i < hairpins; ++i)
            marks.push_back ({ 1, 256 * (i + 1), crescendo ? "<" : ">" });
        marks.push_back ({ 2, 768, to });
        SCOPED_TRACE (juce::String (from) + " " + juce::String (hairpins) + (crescendo ? "<" : ">") + " to " + to);

        const auto v = glissandoOver (marks);
        const auto plain = glissandoOver ({ { 1, 0, from }, { 2, 768, to } });
        expectARun (v);
        EXPECT_EQ (v.destination, plain.destination);
        if (crescendo)
        {
            EXPECT_GE (v.source, plain.source);
        }
        else
        {
            EXPECT_LE (v.source, plain.source);
        }
    }
}
