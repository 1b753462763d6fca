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

// What a WAV or AIFF file holds beside its samples (headers, RF64's tables),
// well above what JUCE's writers put there.
constexpr juce::int64 headerAllowance = 1 << 20;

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
                                       const std::function<bool()>& shouldCancel, juce::String* why)
{
    const auto ended = [why] (ConversionOutcome outcome, const juce::String& reason)
    {
        if (why != nullptr)
            *why = reason;
        return outcome;
    };
    // A name that is not UTF-8 cannot be carried: its extension and its
    // folder would be misread. It is refused before any of them is asked.
    for (const auto& path : { file.getFullPathName(), exportFolder.getFullPathName() })
        if (const auto notUtf8 = platform::files::notUtf8Reason (path); notUtf8.isNotEmpty())
            return ended (ConversionOutcome::refused, notUtf8);
    if (! needsConversion (file, audioFormat))
        return ConversionOutcome::notNeeded;
    const auto extension = targetExtensionFor (audioFormat);
    if (! file.existsAsFile() || ! liesDirectlyIn (file, exportFolder))
        return ended (ConversionOutcome::refused, file.getFileName() + " is no file directly in the export folder");

    // Read through the descriptor that was checked, links refused: a FIFO
    // named like a stem is refused at once, and a header that claims more
    // audio than the file holds is cut to what it holds, so a small file
    // never makes a large one.
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    auto opened = platform::files::openAudioFile (formats, file, true);
    auto reader = std::move (opened.reader);
    if (reader == nullptr)
        return ended (ConversionOutcome::unreadable, opened.refusal.isNotEmpty() ? opened.refusal
                                                     : ! opened.file.ok()       ? opened.file.errorText()
                                                                                : juce::String ("no format reads " + file.getFileName()));

    const auto target = file.withFileExtension (extension);
    auto* format = formats.findFormatForFileExtension (extension);
    if (format == nullptr)
        return ended (ConversionOutcome::unreadable, "no format writes " + extension);

    // The kit reads no audio file past maxAudioFileBytes: a target its
    // reader would refuse is never written, nor the disk filled with it.
    const auto& bound = platform::files::maxAudioFileBytes;
    const auto frameBytes = (juce::int64) reader->numChannels * (juce::int64) ((reader->bitsPerSample + 7) / 8);
    const auto dataBytes = reader->lengthInSamples > 0 && frameBytes > 0 && reader->lengthInSamples > bound.value / frameBytes
                               ? bound.value + 1
                               : reader->lengthInSamples * frameBytes;
    if (dataBytes > bound.value - headerAllowance)
        return ended (ConversionOutcome::tooLarge, target.getFileName() + " " + bound.errorText ("would be larger than " + juce::String (bound.value) + " bytes"));

    // A target left by an earlier export is replaced whole, never written
    // into: the new audio goes to a temporary sibling first, which takes the
    // owner and mode of the file it replaces.
    const auto replacement = platform::files::FileReplacement::open (target);
    if (! replacement)
        return ended (ConversionOutcome::unreadable, replacement.errorText());
    auto& temporary = *replacement.get();
    {
        auto stream = temporary.createStream();
        if (stream == nullptr)
            return ended (ConversionOutcome::unreadable, temporary.streamWrites().errorText());
        std::unique_ptr<juce::AudioFormatWriter> writer (format->createWriterFor (stream.get(), reader->sampleRate, reader->numChannels,
                                                                                  (int) reader->bitsPerSample, {}, 0));
        if (writer == nullptr)
            return ended (ConversionOutcome::unreadable, "no writer takes " + file.getFileName() + "'s format for " + extension);
        stream.release(); // the writer owns the stream now
        // In blocks, so that a cancel is heard; the bytes are those of one
        // copy, as each sample is converted on its own.
        for (juce::int64 start = 0; start < reader->lengthInSamples; start += copyBlockFrames)
        {
            if (shouldCancel && shouldCancel())
                return ended (ConversionOutcome::failed, "the conversion was stopped");
            const auto frames = juce::jmin (copyBlockFrames, reader->lengthInSamples - start);
            if (! writer->writeFromAudioReader (*reader, start, frames))
                return ended (ConversionOutcome::failed, ! temporary.streamWrites() ? temporary.streamWrites().errorText() : juce::String ("the audio could not be copied"));
        }
    }

    auto check = platform::files::openAudioFile (formats, temporary.getTemporaryFile(), true, extension).reader;
    if (check == nullptr || ! sameFormat (*reader, *check))
        return ended (ConversionOutcome::failed, target.getFileName() + " did not read back as written");
    check.reset();
    reader.reset();

    if (const auto committed = temporary.commit(); ! committed)
        return ended (ConversionOutcome::failed, committed.errorText());
    file.deleteFile();
    return ConversionOutcome::converted;
}
} // namespace vd::io
