/*
 * Trims one edge of the selected clips as a group, working from values captured when the trim
 * begins. begin fills items, each update writes positions worked out afresh from those captured
 * values, and commit or cancel empties the list. Since no step builds on the one before, dragging
 * back and forth gathers no rounding error. update first narrows the movement to what the whole
 * group allows, then places each clip within its own limits and lets apply turn ticks into
 * samples.
 */
#include "tools/oxt/lanes/AudioClipGroupTrim.h"

#include "tools/oxt/model/Ids.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace oxt
{
namespace
{
    juce::int64 mediaLengthOf (const MediaRegistry& registry, const AudioClip& clip)
    {
        // An id that is not in the registry counts as length 0; begin then relies on the clip's
        // own stored source length, or leaves the clip out.
        if (const auto item = registry.find (clip.getMediaId().trim()))
            return static_cast<juce::int64> (item->getValueTree()[ids::lengthInSamples]);
        return 0;
    }

    int floorTicks (double value) { return static_cast<int> (std::floor (value)); }

    // The ticks a start may move left: not before the media's first sample
    // nor before tick 0.
    int startRoom (const AudioClipGroupTrim::Item& item)
    {
        // With a source offset of 1000 samples at 50 samples per tick there are 20 ticks of media
        // to the left; a clip starting at tick 12 may still move only 12.
        return std::min (floorTicks (static_cast<double> (item.sourceOffset) / item.samplesPerTick), item.initialStartTicks);
    }

    int keptLength (const AudioClipGroupTrim::Item& item)
    {
        // A 40 tick clip keeps 16 and can lose 24; a 10 tick clip keeps all 10, so it can grow but
        // not shrink.
        return std::min (item.initialLengthTicks, AudioClipGroupTrim::minLengthTicks);
    }

    // The ticks an end may move right before it passes the media's end.
    int endRoom (const AudioClipGroupTrim::Item& item)
    {
        return floorTicks (static_cast<double> (item.mediaEnd - item.sourceOffset - item.sourceLength) / item.samplesPerTick);
    }
} // namespace

void AudioClipGroupTrim::begin (const SelectionSvc& selection, Edge edgeToMove, MediaRegistry registry)
{
    cancel();
    edge = edgeToMove;
    selection.forEachSelectedClip ([&] (AudioClip clip, const Track&)
                                   {
        const auto length = clip.getLengthTicks();
        if (length <= 0)
            return;
        Item item { clip };
        item.initialStartTicks = clip.getStartTicks();
        item.initialLengthTicks = length;
        item.sourceOffset = std::max<juce::int64> (0, clip.getSourceOffsetSamples());
        item.storedSourceLength = clip.getSourceLengthSamples();
        const auto mediaLength = mediaLengthOf (registry, clip);
        // A stored length of 0 or less stands for the rest of the media after the offset.
        item.sourceLength = item.storedSourceLength > 0 ? item.storedSourceLength : mediaLength - item.sourceOffset;
        if (item.sourceLength <= 0)
            return;
        // A registry length shorter than the clip's own range would make endRoom negative, so the
        // range's end is the least value taken.
        item.mediaEnd = std::max (mediaLength, item.sourceOffset + item.sourceLength);
        item.samplesPerTick = static_cast<double> (item.sourceLength) / item.initialLengthTicks;
        items.push_back (item); });
}

void AudioClipGroupTrim::update (int deltaTicks, SnapSettings snap)
{
    if (items.empty())
        return;

    // The tightest limit of any clip binds the whole group: if one start has room for 20 ticks to
    // the left and another for 5, lowest becomes -5.
    auto lowest = std::numeric_limits<int>::min();
    auto highest = std::numeric_limits<int>::max();
    for (const auto& item : items)
    {
        if (edge == Edge::Start)
        {
            lowest = std::max (lowest, -startRoom (item));
            highest = std::min (highest, item.initialLengthTicks - keptLength (item));
        }
        else
        {
            lowest = std::max (lowest, keptLength (item) - item.initialLengthTicks);
            highest = std::min (highest, endRoom (item));
        }
    }
    const auto common = deltaTicks < lowest ? lowest : std::min (deltaTicks, highest);

    for (auto& item : items)
    {
        if (edge == Edge::Start)
        {
            const auto lower = item.initialStartTicks - startRoom (item);
            const auto upper = item.initialStartTicks + item.initialLengthTicks - keptLength (item);
            // Snapping down can carry the edge past this clip's own limit, so the result is
            // clamped again; an edge on a limit may therefore lie off the grid.
            const auto s = snap.snapToFloor (item.initialStartTicks + common);
            const auto newStart = s < lower ? lower : std::min (s, upper);
            apply (item, newStart, item.initialStartTicks + item.initialLengthTicks - newStart);
        }
        else
        {
            const auto initialEnd = item.initialStartTicks + item.initialLengthTicks;
            const auto lower = initialEnd + keptLength (item) - item.initialLengthTicks;
            const auto upper = initialEnd + endRoom (item);
            const auto s = snap.snapToFloor (initialEnd + common);
            const auto newEnd = s < lower ? lower : std::min (s, upper);
            apply (item, item.initialStartTicks, newEnd - item.initialStartTicks);
        }
    }
}

void AudioClipGroupTrim::apply (Item& item, int newStartTicks, int newLengthTicks)
{
    auto tree = item.clip.getValueTree();
    tree.setProperty (ids::startTicks, newStartTicks, nullptr);
    tree.setProperty (ids::lengthTicks, newLengthTicks, nullptr);

    const auto shift = [&] (int ticks)
    { return static_cast<juce::int64> (std::llround (static_cast<double> (ticks) * item.samplesPerTick)); };
    // At 50 samples per tick, a start moved right by 96 ticks gives a startShift of 4800 and an
    // endShift of 0, so the source end stays put.
    const auto endShift = shift ((newStartTicks + newLengthTicks) - (item.initialStartTicks + item.initialLengthTicks));
    const auto startShift = shift (newStartTicks - item.initialStartTicks);

    const auto newSourceEnd = std::min (item.mediaEnd, item.sourceOffset + item.sourceLength + endShift);
    auto newOffset = item.sourceOffset + startShift;
    // The offset stays at least one sample before the source end, because a stored length of 0
    // would be read as the rest of the media.
    if (newOffset < 0 || newSourceEnd < 2)
        newOffset = 0;
    else
        newOffset = std::min (newOffset, newSourceEnd - 1);

    tree.setProperty (ids::sourceOffsetSamples, juce::var (newOffset), nullptr);
    tree.setProperty (ids::sourceLengthSamples, juce::var (newSourceEnd - newOffset), nullptr);
}

void AudioClipGroupTrim::commit()
{
    // The clips already hold the trimmed values, so only the captured ones are dropped; a later
    // cancel then has nothing to write back.
    items.clear();
}

void AudioClipGroupTrim::cancel()
{
    for (auto& item : items)
    {
        auto tree = item.clip.getValueTree();
        tree.setProperty (ids::startTicks, item.initialStartTicks, nullptr);
        tree.setProperty (ids::lengthTicks, item.initialLengthTicks, nullptr);
        tree.setProperty (ids::sourceOffsetSamples, juce::var (item.sourceOffset), nullptr);
        // The stored length goes back, not the one worked out in begin, so a clip that played the
        // rest of its media does so again.
        tree.setProperty (ids::sourceLengthSamples, juce::var (item.storedSourceLength), nullptr);
    }
    items.clear();
}
} // namespace oxt
