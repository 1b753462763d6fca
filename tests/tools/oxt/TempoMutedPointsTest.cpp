// Oxtera's tempo map with muted points among playing ones, jumps and ramps:
// a muted point has no effect. The map's ticks after a time are judged by an
// oracle that walks the playing points' tempo a sixteenth of a tick at a
// time, over listed curves and seeded ones; and the same curves as tempo
// texts in the stand-in Sibelius, encoded by Oxtera's plug-in and loaded as
// the tool loads a score.

#include "OxtHostPlugin.h"
#include "TempoPoints.h"

#include "tools/oxt/audio/TempoMap.h"
#include "tools/oxt/io/ScoreLoader.h"
#include "tools/oxt/model/Ids.h"

#include <random>

using namespace oxt;

namespace
{
constexpr int barLength = 1024;

struct Point
{
    int bar, pos;
    double bpm;
    bool ramp, muted;
};

/** The tick reached `seconds` after `from`, walked a sixteenth of a tick at
    a time through the tempo the playing points give: the start level, each
    point's tempo from its tick (the later one where two share a tick), and
    across a ramp a straight line in ticks from the tempo before it. */
double oracleTick (double startLevel, const std::vector<Point>& points, int from, double seconds)
{
    struct Knot
    {
        int tick;
        double bpm;
        bool ramp;
    };
    std::vector<Knot> knots { { 0, startLevel > 0 ? startLevel : 120.0, false } };
    for (const auto& p : points)
        if (! p.muted)
            knots.push_back ({ std::max (0, (p.bar - 1) * barLength + p.pos), p.bpm > 0 ? p.bpm : 120.0, p.ramp });
    std::stable_sort (knots.begin(), knots.end(), [] (const Knot& a, const Knot& b) { return a.tick < b.tick; });
    std::vector<Knot> kept;
    for (const auto& k : knots)
        if (! kept.empty() && kept.back().tick == k.tick)
            kept.back() = k;
        else
            kept.push_back (k);

    const auto tempoAt = [&] (double tick)
    {
        for (size_t i = kept.size(); i-- > 0;)
            if (kept[i].tick <= tick)
            {
                if (i + 1 < kept.size() && kept[i + 1].ramp)
                    return kept[i].bpm + (kept[i + 1].bpm - kept[i].bpm) * (tick - kept[i].tick) / (kept[i + 1].tick - kept[i].tick);
                return kept[i].bpm;
            }
        return kept.front().bpm;
    };
    constexpr double step = 1.0 / 16;
    double tick = from, elapsed = 0;
    while (true)
    {
        const auto lasts = step * 60.0 / (256.0 * tempoAt (tick + step / 2));
        if (elapsed + lasts >= seconds)
            return tick + step * (seconds - elapsed) / lasts;
        elapsed += lasts;
        tick += step;
    }
}

Score scoreOf (double startLevel, const std::vector<Point>& points)
{
    Score score { juce::ValueTree (ids::SCORE) };
    for (int id = 1; id <= 6; ++id)
    {
        score.getOrCreateBar (id);
        score.setBarLength (id, barLength);
    }
    auto curve = score.getOrCreateTempoCurve();
    curve.getValueTree().setProperty (ids::startLevel, startLevel, nullptr);
    for (const auto& p : points)
        oxt::test::appendTempoNode (score, p.bar, p.pos, p.bpm, p.ramp ? "R" : "J", p.muted ? "M" : "P");
    return score;
}

juce::String ticksAfterOneToFourSeconds (const TempoMap& map)
{
    juce::StringArray ticks;
    for (int s = 1; s <= 4; ++s)
        ticks.add (juce::String (map.tickAtSecondsFrom (0, s)));
    return ticks.joinIntoString (" ");
}

struct Case
{
    const char* what;
    double startLevel;
    std::vector<Point> points;
    const char* ticks; // after 1 to 4 s from tick 0
};

// The curves the musician tried, and muted points in every place among
// playing ones: at the start, between, at a playing point's tick, last.
const std::vector<Case>& cases()
{
    static const std::vector<Case> all {
        { "a muted jump between two playing points", 120, { { 2, 0, 300, false, true }, { 3, 0, 120, false, false } }, "512 1024 1536 2048" },
        { "a muted ramp before a playing ramp", 120, { { 2, 0, 300, true, true }, { 3, 0, 60, true, false } }, "481 906 1281 1612" },
        { "a muted jump at the start", 120, { { 1, 0, 60, false, true }, { 2, 512, 240, false, false } }, "512 1024 1536 2560" },
        { "a muted ramp last", 60, { { 2, 0, 120, true, false }, { 3, 0, 30, true, true } }, "" },
        { "a muted point at a playing point's tick", 100, { { 2, 0, 150, false, false }, { 2, 0, 40, true, true } }, "" },
        { "muted jumps and ramps all along", 90, { { 1, 256, 200, false, true }, { 2, 0, 70, true, false }, { 2, 700, 250, true, true }, { 3, 0, 140, false, false }, { 4, 100, 20, true, true } }, "" },
        { "every point muted", 72, { { 2, 0, 200, false, true }, { 3, 0, 30, true, true } }, "307 614 922 1229" },
    };
    return all;
}

void expectTheOracle (const TempoMap& map, double startLevel, const std::vector<Point>& points)
{
    for (const int from : { 0, 300, 1024, 2600 })
        for (const double seconds : { 0.25, 1.0, 2.0, 3.0, 4.0, 7.5 })
            EXPECT_NEAR (map.tickAtSecondsFrom (from, seconds), oracleTick (startLevel, points, from, seconds), 1.0) << seconds << " s from tick " << from;
}
} // namespace

// A muted jump to 300 at bar 2 before a playing jump to 120 at bar 3 gave
// 512 1024 2150 2662 after 1 to 4 s; with ramps, 763 1716 2091 2347 for
// 481 906 1281 1612. The project's own test muted every point.
TEST (TempoMutedPoints, AMutedPointAmongPlayingOnesHasNoEffect)
{
    for (const auto& c : cases())
    {
        SCOPED_TRACE (c.what);
        const auto map = TempoMap::fromScore (scoreOf (c.startLevel, c.points));
        if (juce::String (c.ticks).isNotEmpty())
        {
            EXPECT_EQ (ticksAfterOneToFourSeconds (map), c.ticks);
        }
        expectTheOracle (map, c.startLevel, c.points);

        // The same curve with its muted points left out: the same map.
        std::vector<Point> playing;
        std::copy_if (c.points.begin(), c.points.end(), std::back_inserter (playing), [] (const Point& p) { return ! p.muted; });
        EXPECT_EQ (TempoMap::fromScore (scoreOf (c.startLevel, playing)).getSegments(), map.getSegments());
    }

    const auto seed = std::random_device {}();
    SCOPED_TRACE ("seed " + juce::String ((juce::int64) seed));
    std::mt19937 random (seed);
    for (int round = 0; round < 60; ++round)
    {
        std::vector<Point> points;
        const auto count = 1 + (int) (random() % 6);
        for (int i = 0; i < count; ++i)
            points.push_back ({ 1 + (int) (random() % 4), (int) (random() % 4) * 256, 30.0 + (double) (random() % 271), random() % 2 == 0, random() % 3 == 0 });
        const double startLevel = 40.0 + (double) (random() % 200);
        expectTheOracle (TempoMap::fromScore (scoreOf (startLevel, points)), startLevel, points);
        if (HasFailure())
            return;
    }
}

namespace
{
/** The stand-in score of six bars at 120 BPM, its tempo points as the
    texts Oxtera writes (a jump "~|q=", a ramp "~/q="), each muted one set
    to play on no pass; the tool's score loaded from the plug-in's reply. */
struct TempoTextsInTheHost : oxt::test::HostPluginFixture
{
    TempoTextsInTheHost()
    {
        score = std::make_shared<manuscript::FakeScore>();
        score->setBarLengths (std::vector<int> (6, barLength));
        score->addStaff();
        score->selection->selectPassage (1, 6, 1, 1);
        session.setScore (score);
    }

    TempoMap mapOf (const std::vector<Point>& points)
    {
        for (auto& bar : score->systemStaff->bars)
            bar->texts.clear();
        for (const auto& p : points)
        {
            auto& text = score->systemStaff->bars[(size_t) p.bar - 1]->addText (p.pos, (p.ramp ? "\\s12\\~/q=" : "\\s12\\~|q=") + juce::String (p.bpm, 0), "text.system.tempo");
            text.hidden = true;
            text.unplayedPasses = p.muted ? 0xff : 0;
        }
        const auto reply = call ("retrieveScore", juce::JSON::parse (R"({"dataStr": ""})"));
        Score loaded { juce::ValueTree (ids::SCORE) };
        EXPECT_TRUE (score::io::ScoreLoader (loaded).load (reply, score::io::DecodeMode::Full)) << juce::JSON::toString (reply).substring (0, 400);
        return TempoMap::fromScore (loaded);
    }
};
} // namespace

// The host sent a muted jump or ramp text as a node, which carries no muted
// state, so the kit's curve played what Sibelius does not.
TEST_F (TempoTextsInTheHost, AMutedTempoTextIsNoPointOfTheCurve)
{
    for (const auto& c : cases())
    {
        if (c.startLevel != 120)
            continue; // the stand-in's score starts at 120 BPM
        SCOPED_TRACE (c.what);
        const auto map = mapOf (c.points);
        if (juce::String (c.ticks).isNotEmpty())
        {
            EXPECT_EQ (ticksAfterOneToFourSeconds (map), c.ticks);
        }
        expectTheOracle (map, 120, c.points);
    }
}
