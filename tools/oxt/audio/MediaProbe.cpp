/*
 * Registers audio files as media items and reads their format data from the files. registerFile,
 * resolveAll and applyProbe go through probe, which records rate, channels, length and a status on
 * the item. addFullLengthClip sizes a clip from the stored length and rate, so an item needs a
 * successful probe, or values loaded earlier, to give a clip with a length.
 */
#include "tools/oxt/audio/MediaProbe.h"

#include "platform/AudioFiles.h"
#include "tools/oxt/io/MediaPoolIo.h"
#include "tools/oxt/model/Ids.h"

#include <juce_audio_formats/juce_audio_formats.h>

namespace oxt::audio
{
namespace
{
    // When the file cannot be opened only the status changes: rate, channels and length keep their
    // earlier values, such as those loaded with the pool.
    void probe (MediaItem item, const juce::File& file, juce::AudioFormatManager& formats)
    {
        auto node = item.getValueTree();

        // Any absolute path may be named here: a FIFO or a device is refused
        // at once, and a header's length is cut to what the file can hold.
        const auto read = file == juce::File() ? platform::files::AudioRead {} : platform::files::openAudioFile (formats, file);
        if (const auto& reader = read.reader)
        {
            node.setProperty (ids::sampleRate, reader->sampleRate, nullptr);
            node.setProperty (ids::numChannels, static_cast<int> (reader->numChannels), nullptr);
            node.setProperty (ids::lengthInSamples, reader->lengthInSamples, nullptr);
            node.setProperty (ids::status, MediaStatus (MediaStatus::Ok).toString(), nullptr);
            return;
        }

        // An empty File does not exist as a file, so it ends as Missing; a file that is there but
        // gives no reader is Unsupported.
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

namespace
{
    const juce::String& basicFormatExtensions()
    {
        // Built on the first call and kept for later ones. The ";" is the separator that
        // hasFileExtension splits its list on.
        static const juce::String extensions = []
        {
            juce::AudioFormatManager manager;
            manager.registerBasicFormats();
            juce::StringArray all;
            for (auto* format : manager)
                all.addArray (format->getFileExtensions());
            return all.joinIntoString (";");
        }();
        return extensions;
    }
} // namespace

// Looks at the extension and opens nothing, so a text file named a.wav passes here and can still
// turn out Unsupported in probe.
bool isAudioFile (const juce::String& path)
{
    const juce::File file (path);
    return file.existsAsFile() && file.hasFileExtension (basicFormatExtensions());
}

juce::String registerPath (MediaRegistry registry, const juce::String& path)
{
    return registerFile (std::move (registry), juce::File (path));
}

void applyProbe (MediaItem item, const juce::File& file)
{
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    probe (item, file, formats);
}
} // namespace oxt::audio

#include "tools/oxt/audio/TempoMap.h"

namespace oxt::audio
{
juce::String registerFile (MediaRegistry registry, const juce::File& file)
{
    const auto fullPath = file.getFullPathName();
    juce::String existing;

    registry.forEach ([&] (MediaItem item) {
        // The callback cannot stop forEach, so the isEmpty test keeps the first match. Paths are
        // compared as exact text, and local items never match.
        if (existing.isEmpty() && item.getLocation() != "local" && item.getPath() == fullPath)
            existing = item.getMediaId();
    });

    if (existing.isNotEmpty())
        return existing;

    juce::ValueTree node (ids::MEDIA_ITEM);
    const auto mediaId = juce::Uuid().toDashedString();
    node.setProperty (ids::mediaId, mediaId, nullptr);
    node.setProperty (ids::location, "external", nullptr);
    node.setProperty (ids::path, fullPath, nullptr);
    node.setProperty (ids::displayName, file.getFileName(), nullptr);
    // Comes before canTake so that the item is checked with its probed values. A missing or
    // unsupported file does not end the registration at this step.
    applyProbe (MediaItem (node), file);
    // An item the pool could not be written back with is refused now, before
    // the score holds it.
    if (! sidecar::MediaPoolIo::canTake (registry, node).ok())
        return {};
    registry.getValueTree().appendChild (node, nullptr);
    return mediaId;
}

std::optional<AudioClip> addFullLengthClip (Track track, MediaRegistry registry, Score score, juce::String mediaId, int startTicks)
{
    if (mediaId.isEmpty() || ! track.isAudio())
        return std::nullopt;

    const auto item = registry.find (mediaId);
    // An id the registry lacks still gets a clip, with a length of 0.
    if (! item)
        return track.addClip (mediaId, startTicks, 0, 0, 0, 1.0f);

    const auto node = item->getValueTree();
    const auto length = static_cast<juce::int64> (node.getProperty (ids::lengthInSamples, 0));
    const auto sampleRate = static_cast<double> (node.getProperty (ids::sampleRate, 0.0));
    auto lengthTicks = 0;

    if (length > 0 && sampleRate > 0.0)
    {
        // 96000 samples at 48000 last 2.0 seconds; if the tempo map puts that end at tick 4800 for
        // a start at 2880, lengthTicks is 1920.
        const auto endTick = TempoMap::fromScore (score).tickAtSecondsFrom (startTicks, static_cast<double> (length) / sampleRate);
        lengthTicks = juce::jmax (0, endTick - startTicks);
    }

    return track.addClip (mediaId, startTicks, lengthTicks, 0, length, 1.0f);
}
} // namespace oxt::audio
