#include "platform/AudioFiles.h"

namespace platform::files
{
namespace
{
// The most frames the file's bytes can hold in the reader's format.
juce::int64 framesTheFileCanHold (juce::AudioFormat& format, const juce::AudioFormatReader& reader, juce::int64 fileBytes)
{
    if (format.isCompressed())
        return fileBytes > std::numeric_limits<juce::int64>::max() / maxFramesPerCompressedByte
                   ? std::numeric_limits<juce::int64>::max()
                   : fileBytes * maxFramesPerCompressedByte;

    // Whole bytes per frame, rounded down: never more than a frame takes,
    // so the bound never cuts a valid file.
    const auto frameBytes = (juce::int64) reader.numChannels * (juce::int64) reader.bitsPerSample / 8;
    return fileBytes / juce::jmax ((juce::int64) 1, frameBytes);
}
} // namespace

AudioRead openAudioFile (juce::AudioFormatManager& formats, const juce::File& file, bool refuseLinks, const juce::String& extension)
{
    const auto namedAs = extension.isEmpty() ? file : file.withFileExtension (extension);
    AudioRead read;
    auto opened = openRegularFile (file, { maxAudioFileBytes, refuseLinks, false });
    if (! opened)
    {
        read.file = opened.failedAs<bool>();
        return read;
    }
    read.file = true;
    auto stream = std::move (opened.get());
    const auto fileBytes = stream->getTotalLength(); // the size found when it was opened

    for (int i = 0; i < formats.getNumKnownFormats(); ++i)
    {
        // As JUCE opens a file: only the formats its extension names try it.
        auto* format = formats.getKnownFormat (i);
        if (! format->canHandleFile (namedAs))
            continue;
        if (auto* reader = format->createReaderFor (stream.get(), false))
        {
            stream.release(); // the reader owns the stream now
            read.reader.reset (reader);
            if (reader->numChannels > maxAudioChannels.value)
            {
                read.refusal = maxAudioChannels.errorText (juce::String (reader->numChannels) + " channels, more than " + juce::String (maxAudioChannels.value));
                read.reader.reset();
                return read;
            }
            reader->lengthInSamples = juce::jmin (reader->lengthInSamples, framesTheFileCanHold (*format, *reader, fileBytes));
            return read;
        }
        stream->setPosition (0);
    }
    return read;
}
} // namespace platform::files
