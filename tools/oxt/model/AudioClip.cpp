/*
 * Reads and writes a clip's values directly on the wrapped node and caches nothing, so a change
 * made through one copy shows in the others.
 */
#include "tools/oxt/model/AudioClip.h"

#include "tools/oxt/model/Ids.h"

namespace oxt
{
AudioClip::AudioClip (juce::ValueTree node)
    : tree (std::move (node))
{
}

juce::String AudioClip::getMediaId() const { return tree[ids::mediaId].toString(); }
int AudioClip::getStartTicks() const { return static_cast<int> (tree[ids::startTicks]); }
int AudioClip::getLengthTicks() const { return static_cast<int> (tree[ids::lengthTicks]); }
juce::int64 AudioClip::getSourceOffsetSamples() const { return static_cast<juce::int64> (tree[ids::sourceOffsetSamples]); }
juce::int64 AudioClip::getSourceLengthSamples() const { return static_cast<juce::int64> (tree[ids::sourceLengthSamples]); }
// The explicit default matters: read like the other values, a missing gain would be 0 and mean
// silence.
float AudioClip::getGain() const { return static_cast<float> (tree.getProperty (ids::gain, 1.0f)); }
bool AudioClip::isSelected() const { return static_cast<bool> (tree[ids::selected]); }
// With no undo manager passed, selecting a clip leaves no undo step.
void AudioClip::setSelected (bool selected) { tree.setProperty (ids::selected, selected, nullptr); }
} // namespace oxt
