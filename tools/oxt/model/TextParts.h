#pragma once

#include <juce_core/juce_core.h>

namespace oxt
{
/** Cuts a text at every occurrence of the separator; empty parts count and
    there is no quoting. The empty text has no parts at all. */
inline juce::StringArray splitParts (juce::StringRef text, juce::StringRef separator)
{
    juce::StringArray parts;
    parts.addTokens (text, separator, {});
    return parts;
}
} // namespace oxt
