#pragma once

#include <juce_core/juce_core.h>

// The reading rules of every text and JSON value the tool takes in: from its
// own trees, from the host, from the sidecar files.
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

/** int := blanks ["-"] digits. Digits are read up to the first other
    character; no digits (a "+" included) give 0. Too many digits wrap
    rather than fail. */
inline int leadingInt (const juce::String& text)
{
    return juce::CharacterFunctions::getIntValue<int> (text.getCharPointer());
}

/** A JSON object: juce::var counts arrays as objects too, this does not. */
inline bool isJsonObject (const juce::var& value)
{
    return value.getDynamicObject() != nullptr;
}
} // namespace oxt
