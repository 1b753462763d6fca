#pragma once

#include <juce_core/juce_core.h>

#include <span>

namespace oxt::score::io
{
/** A key with its two forms: the short one is written, both are read. */
struct ShortKey
{
    const char* longForm;
    const char* shortForm;
};

/** Reads an object whose keys may come in a short form (written) or a long one
    (also read): each key is read in its short form when the object has it,
    otherwise in its long form. The table of (long, short) pairs must outlive
    the reader. */
class ShortKeyReader
{
public:
    ShortKeyReader (const juce::DynamicObject& objectToRead, std::span<const ShortKey> table)
        : object (objectToRead), keys (table) {}

    /** The short form of a long key; any other key unchanged. */
    juce::Identifier toShort (const char* longKey) const
    {
        for (const auto& key : keys)
            if (juce::String (key.longForm) == longKey)
                return key.shortForm;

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

    bool hasProp (const ShortKey& key) const { return hasProp (key.longForm); }
    juce::var getProp (const ShortKey& key) const { return getProp (key.longForm); }

private:
    const juce::DynamicObject& object;
    std::span<const ShortKey> keys;
};
} // namespace oxt::score::io
