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

namespace oxt
{
/** A value of a small enumeration stored by its text name. Traits give the
    enumeration `Value`, its `names` in value order, the `fallback` value that
    any other text reads as (and that a value outside the list writes), and
    whether texts are matched without regard to case. */
template <typename Traits>
class NamedEnum : public Traits
{
public:
    using Value = typename Traits::Value;

    NamedEnum (Value v = Traits::fallback) : value (v) {}
    operator Value() const { return value; }

    static NamedEnum fromString (const juce::String& text)
    {
        return static_cast<Value> (indexOfName (Traits::names, text, Traits::fallback, Traits::ignoreCase));
    }

    juce::String toString() const { return nameAtIndex (Traits::names, value, Traits::fallback); }

private:
    Value value;
};
} // namespace oxt
