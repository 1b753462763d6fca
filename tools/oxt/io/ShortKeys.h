#pragma once

#include <juce_core/juce_core.h>

#include <span>
#include <utility>

namespace oxt::score::io
{
/** Reads an object whose keys may come in a short form (written) or a long one
    (also read): each key is read in its short form when the object has it,
    otherwise in its long form. The table of (long, short) pairs must outlive
    the reader. */
class ShortKeyReader
{
public:
    using KeyPair = std::pair<const char*, const char*>; // long, short

    ShortKeyReader (const juce::DynamicObject& objectToRead, std::span<const KeyPair> table)
        : object (objectToRead), keys (table) {}

    /** The short form of a long key; any other key unchanged. */
    juce::Identifier toShort (const char* longKey) const
    {
        for (const auto& [l, s] : keys)
            if (juce::String (l) == longKey)
                return s;

        return longKey;
    }

    bool hasProp (const char* longKey) const
    {
        return object.hasProperty (toShort (longKey)) || object.hasProperty (longKey);
    }

    juce::var getProp (const char* longKey) const
    {
        const auto shortKey = toShort (longKey);
        return object.getProperty (object.hasProperty (shortKey) ? shortKey : juce::Identifier (longKey));
    }

private:
    const juce::DynamicObject& object;
    std::span<const KeyPair> keys;
};
} // namespace oxt::score::io
