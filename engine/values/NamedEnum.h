#pragma once

#include <juce_core/juce_core.h>

#include <span>

namespace values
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

/** The texts of a small enumeration, read and written by its traits:

        struct Traits
        {
            enum Value { ... };                     // 0, 1, 2 ... in name order
            static constexpr const char* names[];   // one per value
            static constexpr Value fallback;        // what any other text reads as
            static constexpr bool ignoreCase;       // optional, false when absent
            static constexpr bool unknownWritesEmpty; // optional: a value outside
                                                     // the list writes "" rather
                                                     // than the fallback's name
        };
*/
template <typename Traits>
struct EnumText
{
    using Value = typename Traits::Value;

    static constexpr bool ignoreCase = [] {
        if constexpr (requires { Traits::ignoreCase; })
            return Traits::ignoreCase;
        else
            return false;
    }();

    static constexpr bool unknownWritesEmpty = [] {
        if constexpr (requires { Traits::unknownWritesEmpty; })
            return Traits::unknownWritesEmpty;
        else
            return false;
    }();

    static Value fromString (const juce::String& text)
    {
        return static_cast<Value> (indexOfName (Traits::names, text, static_cast<int> (Traits::fallback), ignoreCase));
    }

    static juce::String toString (Value value)
    {
        return nameAtIndex (Traits::names, static_cast<int> (value), unknownWritesEmpty ? -1 : static_cast<int> (Traits::fallback));
    }
};

/** A value of a small enumeration stored by its text name, as EnumText reads
    and writes it; the traits' names are the type's own (LaneType::Velocity). */
template <typename Traits>
class NamedEnum : public Traits
{
public:
    using Value = typename Traits::Value;

    NamedEnum (Value v = Traits::fallback) : value (v) {}
    operator Value() const { return value; }

    static NamedEnum fromString (const juce::String& text) { return EnumText<Traits>::fromString (text); }
    juce::String toString() const { return EnumText<Traits>::toString (value); }

private:
    Value value;
};
} // namespace values

/** A named enumeration held in a tree property by its text (a bound property
    or juce::CachedValue of it reads and writes the same text as the model). */
namespace juce
{
template <typename Traits>
struct VariantConverter<values::NamedEnum<Traits>>
{
    static values::NamedEnum<Traits> fromVar (const var& v) { return values::NamedEnum<Traits>::fromString (v.toString()); }
    static var toVar (const values::NamedEnum<Traits>& e) { return e.toString(); }
};
} // namespace juce
