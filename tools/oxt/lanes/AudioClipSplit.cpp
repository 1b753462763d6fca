/*
 * Cuts a clip at a tick by sharing out its ticks and its source samples in the same proportion.
 * All checks come before the first write, so a refused split leaves the clip and the track as they
 * were.
 */
#include "tools/oxt/lanes/AudioClipSplit.h"

#include "tools/oxt/model/Ids.h"

#include <cmath>

namespace oxt
{
namespace
{
    constexpr int minPartTicks = 16;
}

bool canSplitAt (AudioClip clip, int tick)
{
    const auto start = clip.getStartTicks();
    // A clip from tick 100 of length 40 can be cut from tick 116 to 124; one shorter than 32 ticks
    // cannot be cut at all.
    return start + minPartTicks <= tick && tick <= start + clip.getLengthTicks() - minPartTicks;
}

std::optional<AudioClip> splitClip (Track track, AudioClip clip, int tick, MediaRegistry registry)
{
    const auto start = clip.getStartTicks();
    const auto length = clip.getLengthTicks();
    if (! canSplitAt (clip, tick))
        return std::nullopt;

    const auto offset = std::max<juce::int64> (0, clip.getSourceOffsetSamples());
    auto sourceLength = clip.getSourceLengthSamples();
    if (sourceLength <= 0)
    {
        const auto item = registry.find (clip.getMediaId().trim());
        if (! item)
            return std::nullopt;
        sourceLength = static_cast<juce::int64> (item->getValueTree()[ids::lengthInSamples]) - offset;
        if (sourceLength <= 0)
            return std::nullopt;
    }

    const auto leftTicks = tick - start;
    // For 48000 samples over 960 ticks, a cut 240 ticks in gives the left part 12000 samples and
    // the right 36000. canSplitAt has already ruled out a length of 0.
    const auto leftSamples = static_cast<juce::int64> (std::llround (leftTicks * (static_cast<double> (sourceLength) / length)));

    // The copy is completed while it has no parent, so the track's listeners first see it with its
    // final range.
    auto right = clip.getValueTree().createCopy();
    right.setProperty (ids::startTicks, tick, nullptr);
    right.setProperty (ids::lengthTicks, start + length - tick, nullptr);
    right.setProperty (ids::sourceOffsetSamples, juce::var (offset + leftSamples), nullptr);
    right.setProperty (ids::sourceLengthSamples, juce::var (sourceLength - leftSamples), nullptr);

    auto left = clip.getValueTree();
    left.setProperty (ids::lengthTicks, leftTicks, nullptr);
    left.setProperty (ids::sourceLengthSamples, juce::var (leftSamples), nullptr);

    AudioClip rightClip (right);
    track.addClip (rightClip);
    return rightClip;
}
} // namespace oxt
