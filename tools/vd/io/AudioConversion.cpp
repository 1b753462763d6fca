#include "tools/vd/io/AudioConversion.h"

#include "platform/AudioFiles.h"
#include "platform/SafeFiles.h"
#include "tools/vd/model/VdConstants.h"

#include <juce_audio_formats/juce_audio_formats.h>

namespace vd::io
{
namespace
{
bool sameFormat (const juce::AudioFormatReader& a, const juce::AudioFormatReader& b)
{
    return a.lengthInSamples == b.lengthInSamples && a.sampleRate == b.sampleRate
           && a.numChannels == b.numChannels && a.bitsPerSample == b.bitsPerSample;
}

constexpr juce::int64 copyBlockFrames = 1 << 18;

bool liesDirectlyIn (const juce::File& file, const juce::File& folder)
{
    return folder != juce::File() && ! file.isSymbolicLink()
           && file.getParentDirectory().getLinkedTarget() == folder.getLinkedTarget();
}
} // namespace

juce::String targetExtensionFor (const juce::String& audioFormat)
{
    if (audioFormat == VdConstants::kFormatWav)
        return ".wav";
    if (audioFormat == VdConstants::kFormatAiff)
        return ".aiff";
    return {};
}

bool needsConversion (const juce::File& file, const juce::String& audioFormat)
{
    const auto extension = targetExtensionFor (audioFormat);
    return extension.isNotEmpty() && ! file.hasFileExtension (extension);
}

ConversionOutcome convertToFileFormat (const juce::File& file, const juce::String& audioFormat, const juce::File& exportFolder,
                                       const std::function<bool()>& shouldCancel)
{
    if (! needsConversion (file, audioFormat))
        return ConversionOutcome::notNeeded;
    const auto extension = targetExtensionFor (audioFormat);
    if (! file.existsAsFile() || ! liesDirectlyIn (file, exportFolder))
        return ConversionOutcome::refused;

    // Read through the descriptor that was checked, links refused: a FIFO
    // named like a stem is refused at once, and a header that claims more
    // audio than the file holds is cut to what it holds, so a small file
    // never makes a large one.
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    auto reader = platform::files::openAudioFile (formats, file, true).reader;
    if (reader == nullptr)
        return ConversionOutcome::unreadable;

    const auto target = file.withFileExtension (extension);
    auto* format = formats.findFormatForFileExtension (extension);
    if (format == nullptr)
        return ConversionOutcome::unreadable;

    // A target left by an earlier export is replaced whole, never written
    // into: the new audio goes to a temporary sibling first, which takes the
    // owner and mode of the file it replaces.
    platform::files::FileReplacement temporary (target);
    {
        auto stream = temporary.createStream();
        if (stream == nullptr)
            return ConversionOutcome::unreadable;
        std::unique_ptr<juce::AudioFormatWriter> writer (format->createWriterFor (stream.get(), reader->sampleRate, reader->numChannels,
                                                                                  (int) reader->bitsPerSample, {}, 0));
        if (writer == nullptr)
            return ConversionOutcome::unreadable;
        stream.release(); // the writer owns the stream now
        // In blocks, so that a cancel is heard; the bytes are those of one
        // copy, as each sample is converted on its own.
        for (juce::int64 start = 0; start < reader->lengthInSamples; start += copyBlockFrames)
        {
            if (shouldCancel && shouldCancel())
                return ConversionOutcome::failed;
            const auto frames = juce::jmin (copyBlockFrames, reader->lengthInSamples - start);
            if (! writer->writeFromAudioReader (*reader, start, frames))
                return ConversionOutcome::failed;
        }
    }

    auto check = platform::files::openAudioFile (formats, temporary.getTemporaryFile(), true, extension).reader;
    if (check == nullptr || ! sameFormat (*reader, *check))
        return ConversionOutcome::failed;
    check.reset();
    reader.reset();

    if (! temporary.commit())
        return ConversionOutcome::failed;
    file.deleteFile();
    return ConversionOutcome::converted;
}
} // namespace vd::io
