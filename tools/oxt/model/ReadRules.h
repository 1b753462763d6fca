#pragma once

#include "engine/text/OutsideText.h"
#include "engine/text/TextUtils.h"

#include <juce_core/juce_core.h>

#include <cmath>
#include <limits>

// The reading rules of every text and JSON value the tool takes in: from its
// own trees, from the host, from the sidecar files. They live with the model
// because its wrappers read their own property texts by the same rules.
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

/** A var as an int: a text by text::readScoreInt, a float truncated and clamped to
    the 32-bit range (NaN as 0), a 64-bit integer narrowed, a bool as 0 or 1,
    anything else as juce::var converts it. */
inline int intFromVar (const juce::var& value)
{
    if (value.isString())
        return text::readScoreInt (value.toString());

    if (value.isDouble())
    {
        const auto d = static_cast<double> (value);
        return std::isnan (d) ? 0 : static_cast<int> (juce::jlimit<double> (std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), d));
    }

    return static_cast<int> (value);
}

/** A var as a 64-bit int: a float truncated and clamped (NaN as 0), a text
    by its leading integer, anything else as juce::var converts it. */
inline juce::int64 int64FromVar (const juce::var& value)
{
    if (value.isDouble())
    {
        const auto d = static_cast<double> (value);
        return std::isnan (d) ? 0 : static_cast<juce::int64> (juce::jlimit (-9.2e18, 9.2e18, d));
    }

    if (value.isString())
        return value.toString().getLargeIntValue();

    return static_cast<juce::int64> (value);
}

/** A JSON object: juce::var counts arrays as objects too, this does not. */
inline bool isJsonObject (const juce::var& value)
{
    return value.getDynamicObject() != nullptr;
}
} // namespace oxt

// How the codecs read values that arrive as JSON from the host or a file.
// juce::var's conversions are the reading rules: an integer from a JSON
// integer (a 64-bit one narrowed), a float truncated, a text by its leading
// integer (text::readScoreInt), true and false as 1 and 0, null or a missing key as 0.
namespace oxt::json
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

/** A number as juce::var converts it to double (a text by its leading
    number, null as 0), narrowed to float. */
inline float readFloat (const juce::var& value)
{
    return static_cast<float> (static_cast<double> (value));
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

        if (text.isEmpty())
            return nullptr;

        holder = text::parseOutsideJson (text).valueOr ({});
        return holder.getDynamicObject();
    }

    return value.getDynamicObject();
}
} // namespace oxt::json
