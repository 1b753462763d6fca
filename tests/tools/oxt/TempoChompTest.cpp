// A tempo stroke drawn with chomp on changes the tempo only inside the cells
// it covers: over random tempo curves of jumps, ramps, tempo texts and
// ritardando lines, and strokes of either shape, snapped or not, drawn
// either way, the tempo the score plays at every tick after the last cell
// (and before the first, where no ramp runs into it) is the tempo it played
// before, as the audio side's tempo map reads the curve. (Inside the cells
// the last press on a cell sets its tempo, so there the way matters.)

#include "TempoTestSupport.h"
#include "tools/oxt/audio/TempoMap.h"

#include <gtest/gtest.h>

#include <random>

namespace
{
using namespace oxt;

constexpr int barLength = 1024; // the support's four 4/4 bars
constexpr int scoreTicks = 4 * barLength;

/** The tempo the map plays at a tick. */
double tempoAt (const TempoMap& map, int tick)
{
    const auto& segments = map.getSegments();
    const auto after = std::upper_bound (segments.begin(), segments.end(), tick, [] (int t, const TempoSegment& s) { return t < s.startTick; });
    const auto* in = after == segments.begin() ? &segments.front() : &*std::prev (after);
    if (in->isOpenEnded() || tick < in->startTick)
        return in->startBpm;
    return in->startBpm + (in->endBpm - in->startBpm) * (tick - in->startTick) / (in->endTick - in->startTick);
}

struct Press
{
    int bar, pos;
    float bpm;
};

/** A seeded curve: a start level, then up to five points (jumps, ramps and
    tempo texts), now and then a ritardando line with its probe points. */
void randomCurve (test::TempoOxtera& tools, std::mt19937& random, juce::StringArray& told)
{
    const auto pick = [&random] (int low, int high) { return std::uniform_int_distribution<int> (low, high) (random); };
    tools.curve().setStartLevel ((float) pick (40, 180));
    for (int i = pick (0, 5); i > 0; --i)
    {
        const auto bar = pick (1, 4), pos = pick (0, 1023);
        const auto bpm = (float) pick (40, 200);
        switch (pick (0, 2))
        {
            case 0: tools.addPoint ("N", bar, pos, bpm, "J"); break;
            case 1: tools.addPoint ("N", bar, pos, bpm, "R"); break;
            default: tools.addMark (bar, pos, bpm, bar, pos); break;
        }
    }
    if (pick (0, 3) == 0)
    {
        const auto bar = pick (1, 3), pos = pick (0, 511);
        tools.addMark (bar, pos, 120.0f, bar + 1, pos);
        tools.addPoint ("P", bar, pos + 256, 110.0f, "R");
        tools.addPoint ("P", bar, pos + 512, 100.0f, "R");
        tools.addPoint ("P", bar + 1, pos, 90.0f, "R");
    }
    told.add (tools.describeCurve() + " from " + juce::String (tools.curve().getStartLevel()));
}

/** Draws the presses in one gesture; the tempo map of the curve after it. */
TempoMap draw (test::TempoOxtera& tools, const std::vector<Press>& presses)
{
    actions::EditTempoCurve edit (tools.score, tools, tools.playLine());
    edit.begin();
    for (const auto& p : presses)
        edit.insertOrUpdateNode (p.bar, p.pos, p.bpm);
    edit.commit (tools.argSender);
    return TempoMap::fromScore (tools.score);
}

int ticksOf (int bar, int pos) { return (bar - 1) * barLength + pos; }
} // namespace

// The tempo after the stroke went back to the tempo before the first
// press, not the one in force where the stroke ended: 1:100 at 90 to 2:300
// at 130 over a q=120 text left 60 BPM after it, the same presses the other
// way 120.
TEST (TempoChomp, OutsideTheCellsItCoversTheScorePlaysAsBefore)
{
    const auto seed = std::random_device {}();
    SCOPED_TRACE ("seed " + juce::String ((juce::int64) seed));
    std::mt19937 random (seed);
    const auto pick = [&random] (int low, int high) { return std::uniform_int_distribution<int> (low, high) (random); };
    // One tool for each way, its curve drawn anew each round.
    test::TempoOxtera forward, backward;

    for (int round = 0; round < 2000; ++round)
    {
        const auto shape = pick (0, 1) == 0 ? ReachShape::Jump : ReachShape::Ramp;
        const int steps[] = { 1, 1, 64, 128, 256 };
        const auto step = steps[pick (0, 4)];
        std::vector<Press> presses;
        for (int i = pick (1, 4); i > 0; --i)
            presses.push_back ({ pick (1, 3), pick (0, 1023), (float) pick (30, 220) });

        juce::StringArray told;
        told.add (juce::String (shape == ReachShape::Jump ? "J" : "R") + " step " + juce::String (step));
        for (const auto& p : presses)
            told.add (juce::String (p.bar) + ":" + juce::String (p.pos) + ":" + juce::String (p.bpm));

        // The same stroke drawn forward and backward on the same curve.
        const auto curveSeed = random();
        std::vector<TempoMap> after;
        TempoMap before;
        for (const bool reversed : { false, true })
        {
            auto& tools = reversed ? backward : forward;
            tools.curve().clear();
            tools.tempo().setChompMode (true);
            tools.tempo().setNodeReachShape (shape);
            tools.setSnap (step, step > 1);
            std::mt19937 curveRandom (curveSeed);
            randomCurve (tools, curveRandom, told);
            before = TempoMap::fromScore (tools.score);
            auto order = presses;
            if (reversed)
                std::reverse (order.begin(), order.end());
            after.push_back (draw (tools, order));
            if (! reversed)
                told.add ("after: " + tools.describeCurve());
        }
        SCOPED_TRACE (told.joinIntoString ("\n"));

        // The cells the stroke covers: from the first cell's start to the
        // last one's end (a ramp on single ticks reaches a tick further).
        int first = scoreTicks, last = 0;
        for (const auto& p : presses)
        {
            const auto start = ticksOf (p.bar, p.pos / step * step);
            first = std::min (first, start);
            last = std::max (last, start + step + (step == 1 && shape == ReachShape::Ramp ? 1 : 0));
        }
        // A ramp of the old curve that runs through the first cell's start
        // now starts from the stroke: before it, only the ramp's start stands.
        bool rampIntoStroke = false;
        for (const auto& s : before.getSegments())
            rampIntoStroke |= ! s.isOpenEnded() && s.startTick < first && s.endTick >= first && std::abs (s.endBpm - s.startBpm) > 1e-6;

        for (int tick = 0; tick < scoreTicks; ++tick)
        {
            if (tick < last && (tick >= first || rampIntoStroke))
                continue;
            const auto was = tempoAt (before, tick);
            for (size_t way = 0; way < after.size(); ++way)
                if (std::abs (tempoAt (after[way], tick) - was) > 0.02)
                    FAIL() << (way == 0 ? "drawn forward" : "drawn backward") << ", at tick " << tick << ": " << tempoAt (after[way], tick)
                           << " BPM where it played " << was;
        }
    }
}
