#pragma once

#include "tools/oxt/model/AudioClip.h"
#include "tools/oxt/model/MediaRegistry.h"
#include "tools/oxt/model/SelectionSvc.h"
#include "tools/oxt/model/SnapSettings.h"

#include <vector>

namespace oxt
{
/** Moves the start or the end edge of every selected clip together, which
    also changes which samples of its media each clip plays. Every update
    writes the clips at once; cancel writes the initial values back. A clip
    keeps at least 16 ticks (or its own length when shorter) and its source
    range stays inside its media. Message thread only. */
class AudioClipGroupTrim
{
public:
    enum class Edge : int
    {
        Start = 0,
        End = 1
    };

    struct Item
    {
        AudioClip clip;
        int initialStartTicks = 0;
        int initialLengthTicks = 0;
        juce::int64 sourceOffset = 0;
        juce::int64 sourceLength = 0;
        juce::int64 storedSourceLength = 0;
        juce::int64 mediaEnd = 0;
        double samplesPerTick = 0.0;
    };

    /** Takes the selected clips of the audio tracks whose source length is
        known; a trim still running is cancelled first. */
    void begin (const SelectionSvc& selection, Edge edge, MediaRegistry registry);

    /** Moves the edge by deltaTicks from its initial place, within the
        group's common limits, each clip's edge snapped down to the grid. */
    void update (int deltaTicks, SnapSettings snap);
    void commit();
    void cancel();

    const std::vector<Item>& getItems() const { return items; }
    Edge getEdge() const { return edge; }

    /** The least length a trim leaves, a sixty-fourth note. */
    static constexpr int minLengthTicks = 16;

private:
    void apply (Item& item, int newStartTicks, int newLengthTicks);

    Edge edge = Edge::Start;
    std::vector<Item> items;
};
} // namespace oxt
