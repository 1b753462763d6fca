#pragma once

#include <juce_data_structures/juce_data_structures.h>

namespace oxt
{
/** An AUDIO_CLIP of an audio track: which media item it plays (mediaId),
    where it starts and how long it lasts (absolute ticks), which sample
    frames of the media it uses, and its linear gain. Copies share the node. */
class AudioClip
{
public:
    explicit AudioClip (juce::ValueTree node);

    juce::ValueTree getValueTree() const { return tree; }
    bool isValid() const { return tree.isValid(); }
    /** True when both wrap the same node; compares without copying it. */
    bool operator== (const AudioClip& other) const { return tree == other.tree; }

    /** The media item played, the absolute start tick and length in ticks,
        and the first sample frame of the media used; each 0 or empty when
        absent. */
    juce::String getMediaId() const;
    int getStartTicks() const;
    int getLengthTicks() const;
    juce::int64 getSourceOffsetSamples() const;

    /** 0 or absent stands for the media from the offset to its end. */
    juce::int64 getSourceLengthSamples() const;

    /** 1 when absent. */
    float getGain() const;

    /** False when absent. */
    bool isSelected() const;
    void setSelected (bool selected);

private:
    juce::ValueTree tree;
};
} // namespace oxt
