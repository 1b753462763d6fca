#pragma once

#include "tools/oxt/model/ReadRules.h"

#include <juce_core/juce_core.h>

// How the codecs read values that arrive as JSON from the host or a file.
// juce::var's conversions are the reading rules: an integer from a JSON
// integer (a 64-bit one narrowed), a float truncated, a text by its leading
// integer (leadingInt), true and false as 1 and 0, null or a missing key as 0.
namespace oxt::score::io::json
{
/** The key exists and its value is not null. */
inline bool isPresent (const juce::DynamicObject& object, const juce::Identifier& key)
{
    if (! object.hasProperty (key))
        return false;

    const auto& value = object.getProperty (key);
    return ! value.isVoid() && ! value.isUndefined();
}

inline bool isPresent (const juce::var& object, const juce::Identifier& key)
{
    const auto* o = object.getDynamicObject();
    return o != nullptr && isPresent (*o, key);
}

/** The key exists, whatever its value. */
inline bool hasKey (const juce::var& object, const juce::Identifier& key)
{
    const auto* o = object.getDynamicObject();
    return o != nullptr && o->hasProperty (key);
}

inline int readInt (const juce::var& value)
{
    return intFromVar (value);
}

/** A text unchanged, a number as its decimal text, null as the empty text. */
inline juce::String readText (const juce::var& value)
{
    return value.toString();
}

/** Texts the host writes with each apostrophe as a backslash and an
    apostrophe (titles, labels), as the user wrote them. */
inline juce::String readHostText (const juce::var& value)
{
    return value.toString().replace ("\\'", "'");
}

/** The object a codec loads from: the value itself when it is an object, or
    the object that a text parses to after trimming; nullptr for anything
    else (void, null, blank or unparsable text, JSON that is not an object).
    `holder` keeps a parsed object alive. */
inline juce::DynamicObject* objectFromTextOrObject (const juce::var& value, juce::var& holder)
{
    if (value.isVoid() || value.isUndefined())
        return nullptr;

    if (value.isString())
    {
        const auto text = value.toString().trim();

        if (text.isEmpty() || juce::JSON::parse (text, holder).failed())
            return nullptr;

        return holder.getDynamicObject();
    }

    return value.getDynamicObject();
}
} // namespace oxt::score::io::json
