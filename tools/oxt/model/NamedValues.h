#pragma once

#include <juce_core/juce_core.h>

#include <span>

namespace oxt
{
/** The index of the text in the names (exact, or without regard to case),
    or the fallback when none matches. */
inline int indexOfName (std::span<const char* const> names, const juce::String& text, int fallback, bool ignoreCase = false)
{
    for (size_t i = 0; i < names.size(); ++i)
        if (ignoreCase ? text.equalsIgnoreCase (names[i]) : text == names[i])
            return static_cast<int> (i);

    return fallback;
}

/** The name at the index, or the fallback's name for an index outside the
    list (the empty text when the fallback is outside it too). */
inline juce::String nameAtIndex (std::span<const char* const> names, int index, int fallback)
{
    const auto count = static_cast<int> (names.size());
    const auto at = (index >= 0 && index < count) ? index : fallback;
    return (at >= 0 && at < count) ? juce::String (names[static_cast<size_t> (at)]) : juce::String();
}
} // namespace oxt
