#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <vector>

// Seeds as large as the tools take. libFuzzer grows its inputs from the
// seeds it is given, a few bytes at a time, so seeds of a few hundred bytes
// kept every run far below the sizes where a reader's cost shows; one seed
// grown to the target's full size starts it there.
namespace qvfuzz
{
/** One of the seeds grown to about `bytes` (never more): the one whose
    form repeats best, repeating what that form repeats. JSON repeats the
    elements of its longest array, XML the children of its fullest element,
    a MIDI file the events of its first track, a peaks file its peaks, a WAV
    file its samples; a PDF becomes one of as many pages as fit, each
    drawing lines, a box and a filled curve; text repeats its lines; any
    other bytes repeat whole. No seeds: no bytes. */
juce::MemoryBlock fullSizeSeed (const std::vector<juce::MemoryBlock>& seeds, size_t bytes);

/** The files of a folder, read whole, in the order of their names. */
std::vector<juce::MemoryBlock> seedsIn (const juce::File& folder);
} // namespace qvfuzz
