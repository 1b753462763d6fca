#pragma once

#include <juce_core/juce_core.h>

namespace oxt::sidecar
{
/** Writes a sidecar JSON file: indented JSON as JUCE writes it, UTF-8
    without a byte-order mark, CRLF line ends, through a temporary file that
    then replaces the target, so a failed write leaves the old file. */
bool writeJsonFile (const juce::File& file, const juce::var& object);

/** The file's JSON when it exists, is within maxSidecarFileBytes and parses
    to an object; void otherwise. */
juce::var readJsonObject (const juce::File& file);
} // namespace oxt::sidecar
