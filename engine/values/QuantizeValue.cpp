/*
 * Turns a snap grid to and from its text, and into a step in ticks. Text is split at "@" and then
 * at ":", and a part that is not understood falls back to Sixteenth or to 1:1, so reading has no
 * failure to report. The template argument decides two things: whether a "+" may start a tuplet's
 * number, and what toTicks gives for an n below 1, which text cannot produce.
 */
#include "engine/values/QuantizeValue.h"

#include "engine/values/LeadingInt.h"

#include <array>
#include <limits>
#include <utility>

namespace values
{
namespace
{
    constexpr int ticksPerWhole = 1024;

    const std::array<std::pair<int, const char*>, 7> resolutionNames { {
        { 1, "Whole" },
        { 2, "Half" },
        { 4, "Quarter" },
        { 8, "Eighth" },
        { 16, "Sixteenth" },
        { 32, "ThirtySecond" },
        { 64, "SixtyFourth" },
    } };

    constexpr int sixteenth = 16;

    int resolutionFromName (const juce::String& text)
    {
        for (const auto& [value, name] : resolutionNames)
            if (text == name)
                return value;

        return sixteenth;
    }

    // A value built in code may hold a resolution that no text gives; it
    // counts as Sixteenth, as its text form does.
    int knownResolution (int resolution)
    {
        for (const auto& [value, name] : resolutionNames)
            if (value == resolution)
                return value;

        return sixteenth;
    }

    juce::String resolutionName (int resolution)
    {
        // knownResolution answers only values of the table, so a name is found for any number: 5
        // prints as "Sixteenth".
        for (const auto& [value, name] : resolutionNames)
            if (value == knownResolution (resolution))
                return name;

        return {};
    }

    struct NamedTuplet
    {
        int n, m;
        const char* name;
    };

    // The tuplets the user chooses from, in the order offered, with the
    // names the choice shows.
    constexpr NamedTuplet standardTuplets[] = {
        { 1, 1, "None" },
        { 3, 2, "Triplet" },
        { 5, 4, "Quintuplet" },
        { 6, 4, "Sextuplet" },
        { 7, 4, "Septuplet" },
        { 9, 8, "Nonuplet" },
    };

    constexpr LeadingSign tupletSigns (TupletReading reading)
    {
        return reading == TupletReading::score ? LeadingSign::minusOnly : LeadingSign::plusOrMinus;
    }

    int clampToInt (juce::int64 value)
    {
        return static_cast<int> (juce::jlimit<juce::int64> (std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), value));
    }
} // namespace

template <TupletReading reading>
juce::String QuantizeValue<reading>::Tuplet::toString() const
{
    return juce::String (n) + ":" + juce::String (m);
}

template <TupletReading reading>
typename QuantizeValue<reading>::Tuplet QuantizeValue<reading>::Tuplet::fromString (const juce::String& text)
{
    const auto colon = text.indexOfChar (':');

    if (colon < 0)
        return {};

    const auto played = readLeadingInt (text.substring (0, colon), tupletSigns (reading));
    const auto inTimeOf = readLeadingInt (text.substring (colon + 1), tupletSigns (reading));

    // A missing number reads as 0, so "3:" ends here, as does "+3:2" in the score reading. What
    // passes has n of at least 1, which toTicks can divide by.
    if (played < 1 || inTimeOf < 1)
        return {};

    return { played, inTimeOf };
}

template <TupletReading reading>
juce::String QuantizeValue<reading>::Tuplet::toDisplayName() const
{
    for (const auto& standard : standardTuplets)
        if (standard.n == n && standard.m == m)
            return standard.name;

    return toString();
}

template <TupletReading reading>
const std::vector<typename QuantizeValue<reading>::Tuplet>& QuantizeValue<reading>::Tuplet::getStandardTuplets()
{
    // Built at the first call and kept, so the reference handed out stays good for later calls.
    static const auto tuplets = [] {
        std::vector<Tuplet> list;

        for (const auto& standard : standardTuplets)
            list.push_back ({ standard.n, standard.m });

        return list;
    }();

    return tuplets;
}

template <TupletReading reading>
juce::String QuantizeValue<reading>::toString() const
{
    auto text = resolutionName (static_cast<int> (resolution));

    // Equal numbers are left out whatever they are: a grid holding 4:4 prints as its resolution
    // alone and reads back with 1:1.
    if (tuplet.n != tuplet.m)
        text << "@" << tuplet.toString();

    return text;
}

template <TupletReading reading>
QuantizeValue<reading> QuantizeValue<reading>::fromString (const juce::String& text)
{
    const auto at = text.indexOfChar ('@');
    const auto name = at < 0 ? text : text.substring (0, at);
    // The tuplet starts as 1:1 and stays so without an "@". "Eighth@3:2" splits into "Eighth" and
    // "3:2".
    QuantizeValue value { static_cast<Resolution> (resolutionFromName (name)) };

    if (at >= 0)
        value.tuplet = Tuplet::fromString (text.substring (at + 1));

    return value;
}

template <TupletReading reading>
int QuantizeValue<reading>::toTicks() const
{
    // The divisor is one of the table's powers of two up to 64, so it is never 0 and the division
    // is exact: Eighth gives 128.
    const auto base = ticksPerWhole / knownResolution (static_cast<int> (resolution));

    if (tuplet.n == tuplet.m)
        return base;

    // A ratio that no text gives (built in code with n of 0 or below).
    if constexpr (reading == TupletReading::score)
    {
        if (tuplet.n < 1)
            return base;
    }
    else
    {
        if (tuplet.n == 0)
            return 0;
    }

    // Multiplied before dividing, to lose no more than the final fraction: Eighth at 3:2 is 128 *
    // 2 / 3 = 85. The product can outgrow an int when m is large, hence the 64 bits and the clamp.
    return clampToInt (juce::int64 { base } * tuplet.m / tuplet.n);
}

// The member templates are defined in this file alone, so the header's extern declarations rely on
// these two instantiations.
template class QuantizeValue<TupletReading::score>;
template class QuantizeValue<TupletReading::lenient>;
} // namespace values
