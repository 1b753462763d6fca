#pragma once

#include <juce_core/juce_core.h>

#include <functional>

// Re-encoding an exported stem into the container the user asked for.
namespace vd::io
{
/** How a conversion went. */
enum class ConversionOutcome
{
    notNeeded,      // no target container, or the file already has it
    refused,        // the file is not directly in the export folder, or is a link
    unreadable,     // no reader for the file, or no writer for the target
    failed,         // the copy or its check failed; the source file stays
    tooLarge,       // the target would pass its reader's bound (maxAudioFileBytes): nothing is written
    converted       // the target holds the audio and the source is gone
};

/** The extension that audioFormat asks for (".wav" for "Wav", ".aiff" for
    "Aiff"), or the empty text when the file is to stay as written. */
juce::String targetExtensionFor (const juce::String& audioFormat);

/** True when audioFormat asks for a container the file does not have. */
bool needsConversion (const juce::File& file, const juce::String& audioFormat);

/** Converts the file to the container that audioFormat asks for, beside
    it under the same name. Only a file that lies directly in exportFolder
    is touched, and only a regular file, never through a link (a FIFO is
    unreadable at once). The audio is written to a temporary sibling,
    closed, read back and compared (length, rate, channels, bits) before it
    replaces the target; only then is the source deleted. A target that
    the kit's reader of audio would refuse (past maxAudioFileBytes) is
    refused before anything is written. shouldCancel (may be empty) is
    asked between blocks of the copy: a cancelled copy fails and leaves the
    source. `why`, when given, gets the reason of an outcome other than
    notNeeded and converted: the limit's name, or the system's words of a
    write that failed. Any one thread. */
ConversionOutcome convertToFileFormat (const juce::File& file, const juce::String& audioFormat, const juce::File& exportFolder,
                                       const std::function<bool()>& shouldCancel = {}, juce::String* why = nullptr);
} // namespace vd::io
