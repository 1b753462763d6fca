/*
 * Converts elapsed seconds into ticks along a tempo curve. The curve's playing points become
 * knots, sorted and reduced to one per tick, and neighbouring knots become segments that hold a
 * tempo or glide to the next; the last one is open-ended. A query walks these segments from its
 * start tick, using up seconds until they run out inside one.
 */
#include "tools/oxt/audio/TempoMap.h"

#include "tools/oxt/model/Curve2.h"
#include "tools/oxt/model/CurvePoint.h"
#include "tools/oxt/model/Ids.h"

#include <algorithm>
#include <cmath>

namespace oxt
{
namespace
{
    constexpr double defaultBpm = 120.0;
    constexpr double secondsPerTickAtOneBpm = 60.0 / ticksPerQuarter; // 0.234375
    // Tempi closer than this count as equal, because the glide formulas divide by their
    // difference.
    constexpr double sameTempo = 1e-6;
    constexpr double noTime = 1e-12;

    struct Knot
    {
        int tick;
        int order;
        double bpm;
        bool ramp;
    };

    // Zero, negative and NaN tempi all fail the comparison and become 120, so later divisions and
    // logarithms get a positive tempo.
    double orDefault (double bpm) { return bpm > 0.0 ? bpm : defaultBpm; }

    /** Seconds from the segment's start to an offset into it. */
    double secondsInto (const TempoSegment& s, double offset)
    {
        const auto length = static_cast<double> (s.endTick - s.startTick);
        const auto d = s.endBpm - s.startBpm;

        if (std::abs (d) < sameTempo)
            return offset * 60.0 / (s.startBpm * ticksPerQuarter);

        const auto v = s.startBpm + d * offset / length;
        // The integral of seconds per tick over a linearly changing tempo. Gliding from 60 to 120
        // over 256 ticks gives 0.234375 * 256 / 60 * ln 2, about 0.693 s, against 1 s at a steady
        // 60.
        return secondsPerTickAtOneBpm * (length / d) * std::log (v / s.startBpm);
    }
} // namespace

TempoMap TempoMap::fromScore (Score score)
{
    auto curve = score.getOrCreateTempoCurve();
    const auto core = curve.getOrCreateCoreSt();

    // Order -1 sorts the start level ahead of any curve point at tick 0, so such a point replaces
    // it below.
    std::vector<Knot> knots { { 0, -1, orDefault (curve.getValueTree()[ids::startLevel]), false } };

    for (const auto& node : core)
    {
        const CurvePoint point (node);
        if (! point.plays())
            continue;

        knots.push_back ({ juce::jmax (0, score.poserToTicks (point.getBarId(), point.getPos())),
                           static_cast<int> (knots.size()) - 1,
                           orDefault (node[ids::val]),
                           point.getReachShape() == ReachShape::Ramp });
    }

    std::stable_sort (knots.begin(), knots.end(), [] (const Knot& a, const Knot& b) { return a.tick != b.tick ? a.tick < b.tick : a.order < b.order; });

    std::vector<Knot> kept;
    for (const auto& knot : knots)
    {
        // Of several knots on one tick the last in curve order wins, which also keeps zero-length
        // segments out of the middle of the map.
        if (! kept.empty() && kept.back().tick == knot.tick)
            kept.back() = knot;
        else
            kept.push_back (knot);
    }

    TempoMap map;
    // The arriving knot decides the shape: from 120 at tick 0 to 60 at tick 1024, a ramp glides
    // down all the way, while anything else holds 120 until tick 1024.
    for (size_t i = 1; i < kept.size(); ++i)
        map.segments.push_back ({ kept[i - 1].tick, kept[i].tick, kept[i - 1].bpm, kept[i].ramp ? kept[i].bpm : kept[i - 1].bpm });

    map.segments.push_back ({ kept.back().tick, kept.back().tick, kept.back().bpm, kept.back().bpm });
    return map;
}

int TempoMap::tickAtSecondsFrom (int startTick, double seconds) const
{
    if (seconds <= 0.0)
        return startTick;

    auto x = static_cast<double> (startTick);

    if (segments.empty() || seconds <= noTime || x < segments.front().startTick)
        return startTick;

    for (size_t step = 0; step < segments.size(); ++step)
    {
        // The last segment starting at or before x. The check above guarantees there is one, so
        // std::prev stays within the vector.
        const auto& s = *std::prev (std::upper_bound (segments.begin(), segments.end(), x, [] (double value, const TempoSegment& seg) { return value < seg.startTick; }));

        if (s.isOpenEnded())
        {
            x += seconds * s.startBpm * ticksPerQuarter / 60.0;
            break;
        }

        const auto length = static_cast<double> (s.endTick - s.startTick);
        const auto offset = x - s.startTick;
        const auto remaining = secondsInto (s, length) - (offset > 0.0 ? secondsInto (s, offset) : 0.0);

        if (remaining > seconds)
        {
            const auto d = s.endBpm - s.startBpm;
            if (std::abs (d) < sameTempo)
                x += seconds * s.startBpm * ticksPerQuarter / 60.0;
            else
            {
                const auto v = s.startBpm + d * offset / length;
                // Solves secondsInto for the tempo reached, then turns that into ticks. Half a
                // second into a glide from 60 to 120 over 256 ticks the tempo is 60 * e^0.5, about
                // 98.9, which lies some 166 ticks in.
                x += (v * std::exp (seconds * d / (secondsPerTickAtOneBpm * length)) - s.startBpm) * length / d - offset;
            }
            break;
        }

        // Rounding could make the remainder slightly negative; the limit keeps that from adding
        // time back.
        seconds -= juce::jmax (0.0, remaining);
        x = s.endTick;

        if (seconds <= noTime)
            break;
    }

    return static_cast<int> (std::nearbyint (x));
}
} // namespace oxt
