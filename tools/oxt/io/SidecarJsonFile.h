#pragma once

#include "engine/text/OutsideText.h"

#include <juce_core/juce_core.h>

namespace oxt::sidecar
{
/** The text writeJsonFile writes for the object: indented JSON as JUCE
    writes it, its line ends CR LF. A text past maxSidecarFileBytes, which
    readJsonObject would refuse, is refused by the limit's name. */
lang::Outcome<juce::String> jsonFileText (const juce::var& object);

/** Writes a sidecar JSON file: jsonFileText as UTF-8 without a byte-order
    mark, through a temporary file that then replaces the target, so a
    failed write leaves the old file. A text its reader would refuse is
    never written: false, and the old file stays. */
bool writeJsonFile (const juce::File& file, const juce::var& object);

/** The file's JSON when it exists, is within maxSidecarFileBytes and parses
    to an object; void otherwise. */
juce::var readJsonObject (const juce::File& file);
} // namespace oxt::sidecar
