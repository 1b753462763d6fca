#pragma once

#include "platform/SafeFiles.h"

#include <juce_audio_formats/juce_audio_formats.h>

// Audio files from outside the kit (a stem the host wrote, a media item that
// names any path), read by JUCE's formats through the one checked
// descriptor of SafeFiles, and never for more audio than the file can hold.
namespace platform::files
{
/** The largest audio file the kit reads. Audio is streamed, never read
    whole, so this is far above any recording the kit meets. */
inline constexpr lang::Limit<juce::int64> maxAudioFileBytes { "maxAudioFileBytes", juce::int64 (16) << 30 };

/** The most frames a compressed format (FLAC, Ogg Vorbis) may claim for
    each byte of its file. The densest valid files (digital silence in the
    largest blocks) hold some five thousand; a header may claim billions. */
inline constexpr lang::Limit<juce::int64> maxFramesPerCompressedByte { "maxFramesPerCompressedByte", 8192 };

/** The most channels an audio file the kit reads may have. JUCE's readers
    copy a WAV or AIFF file through a buffer of 5,760 bytes a turn, so a
    frame larger than that is never read past and the read never ends, and
    its writers copy through a table of 128 channels; every buffer a tool
    keeps for a block of audio grows with the channels a header claims.
    Recordings have far fewer. */
inline constexpr lang::Limit<unsigned int> maxAudioChannels { "maxAudioChannels", 128 };

/** What opening an audio file gives: a reader, or why there is none. */
struct AudioRead
{
    /** Null when the file was refused (see `file` and `refusal`) or no
        format reads it. */
    std::unique_ptr<juce::AudioFormatReader> reader;

    /** How the file itself opened: true, or which way it was refused and
        why; opened with no reader and no refusal: no format reads it. */
    lang::Outcome<bool, ReadStatus> file = lang::Outcome<bool, ReadStatus>::failure (ReadStatus::missing, "no such file");

    /** Why a file a format read was refused all the same: "256 channels,
        more than 128 (limit maxAudioChannels)". Empty otherwise. */
    juce::String refusal;
};

/** Opens the file as openRegularFile does (no wait on a FIFO, regular files
    only, within maxAudioFileBytes, links refused when asked) and lets the
    manager's formats that the file's extension names try the stream over
    that descriptor, as juce::AudioFormatManager does. A file of more than
    maxAudioChannels channels is refused by name. The reader's length is
    cut to what the file's bytes can hold: an uncompressed format (WAV,
    AIFF) one frame per frame's worth of bytes, a compressed one
    maxFramesPerCompressedByte for each byte; a valid file keeps its own.
    `extension` names the formats to try in place of the file's own (for a
    file written under a temporary name). */
AudioRead openAudioFile (juce::AudioFormatManager& formats, const juce::File& file, bool refuseLinks = false, const juce::String& extension = {});
} // namespace platform::files
