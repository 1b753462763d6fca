#pragma once

#include "lang/Outcome.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_core/juce_core.h>

namespace zlt
{
/** Encodes an export payload as a type-1 standard MIDI file at
    midiTicksPerQuarter (960) ticks per quarter note: a conductor track
    (tempo 120, the payload's meters) and one named track per staff object. Fails with the payload's fault. */
lang::Outcome<juce::MemoryBlock> writeMidiDataFromScoreData (const juce::var& payload);

/** Writes the payload's MIDI file over the target in one step (written
    aside, then moved over it), so a failure leaves the old file as it was.
    Answers the target written. Message thread; blocks while it writes. */
lang::Outcome<juce::File> writeMidiFileFromScoreData (const juce::File& target, const juce::var& payload);
} // namespace zlt
