#include "tools/vd/io/AudioConversion.h"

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

ConversionOutcome convertToFileFormat (const juce::File& file, const juce::String& audioFormat, const juce::File& exportFolder)
{
    const auto extension = targetExtensionFor (audioFormat);
    if (extension.isEmpty() || file.hasFileExtension (extension))
        return ConversionOutcome::notNeeded;
    if (! file.existsAsFile() || ! liesDirectlyIn (file, exportFolder))
        return ConversionOutcome::refused;

    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (file));
    if (reader == nullptr)
        return ConversionOutcome::unreadable;

    const auto target = file.withFileExtension (extension);
    auto* format = formats.findFormatForFileExtension (extension);
    if (format == nullptr)
        return ConversionOutcome::unreadable;

    // A target left by an earlier export is replaced whole, never written
    // into: the new audio goes to a temporary sibling first.
    juce::TemporaryFile temporary (target);
    {
        auto stream = std::make_unique<juce::FileOutputStream> (temporary.getFile(), 32768);
        if (stream->failedToOpen())
            return ConversionOutcome::unreadable;
        std::unique_ptr<juce::AudioFormatWriter> writer (format->createWriterFor (stream.get(), reader->sampleRate, reader->numChannels,
                                                                                  (int) reader->bitsPerSample, {}, 0));
        if (writer == nullptr)
            return ConversionOutcome::unreadable;
        stream.release(); // the writer owns the stream now
        if (! writer->writeFromAudioReader (*reader, 0, reader->lengthInSamples))
            return ConversionOutcome::failed;
    }

    std::unique_ptr<juce::AudioFormatReader> check (formats.createReaderFor (temporary.getFile()));
    if (check == nullptr || ! sameFormat (*reader, *check))
        return ConversionOutcome::failed;
    check.reset();
    reader.reset();

    if (! temporary.overwriteTargetFileWithTemporary())
        return ConversionOutcome::failed;
    file.deleteFile();
    return ConversionOutcome::converted;
}
} // namespace vd::io
