#pragma once

#include "tools/oxt/model/Score.h"

#include <vector>

namespace oxt
{
/** A stretch of ticks whose tempo glides linearly in ticks from startBpm to
    endBpm; one whose end is not above its start runs at startBpm for ever. */
struct TempoSegment
{
    int startTick = 0;
    int endTick = 0;
    double startBpm = 120.0;
    double endBpm = 120.0;

    bool isOpenEnded() const { return endTick <= startTick; }
    bool operator== (const TempoSegment&) const = default;
};

/** The score's tempo curve as segments over ticks, built once; a changed
    curve needs a new map. Answers which tick a time in seconds reaches. */
class TempoMap
{
public:
    /** Creates the score's CURVE and its CORE when missing. */
    static TempoMap fromScore (Score score);

    /** The tick reached `seconds` after startTick, the nearest whole tick
        (halves to even). */
    int tickAtSecondsFrom (int startTick, double seconds) const;

    const std::vector<TempoSegment>& getSegments() const { return segments; }

private:
    std::vector<TempoSegment> segments;
};
} // namespace oxt
