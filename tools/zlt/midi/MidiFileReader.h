#pragma once

#include "lang/Limit.h"
#include "lang/Outcome.h"
#include "tools/zlt/payload/SnapSettings.h"

#include <juce_core/juce_core.h>

#include <stop_token>

// Standard MIDI files read into an import payload: per staff the notes in
// payload ticks (256 to a quarter note) from the start of the file, snapped
// to the grid of a SnapSettings, laid on a bar grid made from the file's time
// signatures and spread over four voices. The bytes are untrusted: every
// count is bounded and every failure is a fixed sentence. Any thread: the
// payload's objects are the caller's alone.
namespace zlt
{
/** The reader's named limits. */
struct MidiReadLimits
{
    /** Bars of the reader's grid: a file whose music runs longer keeps its
        notes, laid in the last bar. */
    static constexpr lang::Limit<int> maxBars { "maxMidiBars", 100000 };

    /** Voices a staff's notes are spread over. */
    static constexpr lang::Limit<int> maxVoices { "maxMidiVoices", 4 };

    /** Bytes of a MIDI file read from disk; a larger one is refused by name.
        A whole orchestral score is well under a megabyte. */
    static constexpr lang::Limit<juce::int64> maxFileBytes { "maxMidiFileBytes", 64 * 1024 * 1024 };

    /** Notes of a MIDI file, over all its tracks; a file that holds more is
        refused by name. Each note of the payload is a JUCE object of some
        250 bytes, which this keeps within about 0.15 GB, while a whole
        orchestral score holds well under 100,000 notes. */
    static constexpr lang::Limit<int> maxNotes { "maxMidiNotes", 500000 };
};

/** Reads the bytes of one file into an import payload {"staffList",
    "totalTicks"}, or a diagnostic with the reader's fixed sentence. */
lang::Outcome<juce::var> parseMidiDataToScorePayload (const void* data, size_t size, const SnapSettings& snap);

/** Reads one file as above; fails with "MIDI file does not exist.", "Could
    not open MIDI file." (not a regular file, or unreadable) or a message
    naming maxFileBytes before its bytes are read. */
lang::Outcome<juce::var> parseMidiFileToScorePayload (const juce::File& file, const SnapSettings& snap);

/** Reads the files in order and stacks their staves, each file's below the
    earlier ones'. Succeeds when any staff was read; each failed file gives a
    diagnostic with its name as the file ("name: message"), passed over
    beside the payload or, when no staff was read, the failure. The files
    share one budget of `maxNotes` (maxMidiNotes): a file whose notes would
    take the import past it is passed over with a diagnostic naming the
    limit ("MIDI files read together hold more than ..."), having cost no
    more than the notes the budget had left. A stop asked ends it before
    the next file, with what it has. */
lang::Outcome<juce::var> parseMidiFilesToScorePayload (const juce::Array<juce::File>& files, const SnapSettings& snap,
                                                       lang::Limit<int> maxNotes = MidiReadLimits::maxNotes, const std::stop_token& stop = {});

/** Adds the staves of an import payload below the target's, shifting their
    "relativeStaffIndex" by the target's staff count; the longer
    "totalTicks" wins. An addition without staves changes nothing. */
void appendImportPayloadStaffList (juce::var& target, const juce::var& addition);
} // namespace zlt
