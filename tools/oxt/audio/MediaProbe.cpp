#include "tools/oxt/audio/MediaProbe.h"

#include "tools/oxt/model/Ids.h"

#include <juce_audio_formats/juce_audio_formats.h>

namespace oxt::audio
{
namespace
{
    void probe (MediaItem item, const juce::File& file, juce::AudioFormatManager& formats)
    {
        auto node = item.getValueTree();

        if (std::unique_ptr<juce::AudioFormatReader> reader { file == juce::File() ? nullptr : formats.createReaderFor (file) })
        {
            node.setProperty (ids::sampleRate, reader->sampleRate, nullptr);
            node.setProperty (ids::numChannels, static_cast<int> (reader->numChannels), nullptr);
            node.setProperty (ids::lengthInSamples, reader->lengthInSamples, nullptr);
            node.setProperty (ids::status, MediaStatus (MediaStatus::Ok).toString(), nullptr);
            return;
        }

        node.setProperty (ids::status, MediaStatus (file.existsAsFile() ? MediaStatus::Unsupported : MediaStatus::Missing).toString(), nullptr);
    }
} // namespace

void resolveAll (MediaRegistry registry)
{
    // One set of readers serves every item: registering the formats is
    // work that need not be repeated for each file, nor done for none.
    if (registry.getValueTree().getNumChildren() == 0)
        return;

    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    registry.forEach ([&registry, &formats] (MediaItem item) { probe (item, registry.resolveFile (item.getMediaId()), formats); });
}

void applyProbe (MediaItem item, const juce::File& file)
{
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    probe (item, file, formats);
}
} // namespace oxt::audio
