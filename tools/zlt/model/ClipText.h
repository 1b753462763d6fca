#pragma once

#include <juce_core/juce_core.h>

namespace zlt
{
/** The stored text of a clip: the indented JSON of the value (at most 15
    decimal places), or the empty text for a void or undefined value. */
juce::String clipToText (const juce::var& clip);

/** The clip of a stored text: void when it is empty or does not parse. */
juce::var clipFromText (const juce::String& text);
} // namespace zlt
