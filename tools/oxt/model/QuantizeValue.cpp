/*
 * Turns a snap grid into text and back, and into its length in ticks. The text is a resolution
 * name, followed by "@" and a ratio when the tuplet changes the length, as in "Eighth@3:2".
 * Reading does not fail: an unknown name becomes Sixteenth and an unusable ratio the default
 * tuplet, each independently of the other.
 */
#include "tools/oxt/model/QuantizeValue.h"

#include "tools/oxt/model/Poser.h"
#include "tools/oxt/model/ReadRules.h"
#include "tools/oxt/model/TickMath.h"

#include <array>
#include <utility>

namespace oxt
{
namespace
{
    using Resolution = QuantizeValue::Resolution;

    // Reading, writing and tick lengths all look resolutions up here, so one missing from this
    // table is treated as Sixteenth everywhere in these conversions.
    const std::array<std::pair<Resolution, const char*>, 7> resolutionNames { {
        { Resolution::Whole, "Whole" },
        { Resolution::Half, "Half" },
        { Resolution::Quarter, "Quarter" },
        { Resolution::Eighth, "Eighth" },
        { Resolution::Sixteenth, "Sixteenth" },
        { Resolution::ThirtySecond, "ThirtySecond" },
        { Resolution::SixtyFourth, "SixtyFourth" },
    } };

    Resolution resolutionFromString (const juce::String& text)
    {
        // The match is exact, including case and spaces: "eighth" is not found and falls through
        // to Sixteenth.
        for (const auto& [value, name] : resolutionNames)
            if (text == name)
                return value;

        return Resolution::Sixteenth;
    }

    // A value built in code may hold a resolution that no text gives; it
    // counts as Sixteenth, as its text form does.
    Resolution knownResolution (Resolution resolution)
    {
        for (const auto& [value, name] : resolutionNames)
            if (value == resolution)
                return value;

        return Resolution::Sixteenth;
    }

    juce::String resolutionToString (Resolution resolution)
    {
        for (const auto& [value, name] : resolutionNames)
            if (value == resolution)
                return name;

        return "Sixteenth";
    }

    struct NamedTuplet
    {
        QuantizeValue::Tuplet tuplet;
        const char* name;
    };

    // The tuplets the user chooses from, in the order offered, with the
    // names the choice shows.
    const NamedTuplet standardTuplets[] = {
        { { 1, 1 }, "None" },
        { { 3, 2 }, "Triplet" },
        { { 5, 4 }, "Quintuplet" },
        { { 6, 4 }, "Sextuplet" },
        { { 7, 4 }, "Septuplet" },
        { { 9, 8 }, "Nonuplet" },
    };
} // namespace

juce::String QuantizeValue::Tuplet::toString() const
{
    return juce::String (actual) + ":" + juce::String (normal);
}

QuantizeValue::Tuplet QuantizeValue::Tuplet::fromString (const juce::String& text)
{
    const auto colon = text.indexOfChar (':');

    if (colon < 0)
        return {};

    const auto a = text::readScoreInt (text.substring (0, colon));
    const auto n = text::readScoreInt (text.substring (colon + 1));

    // Both numbers must be at least 1, so "3:0" is dropped as a whole rather than half kept.
    if (a < 1 || n < 1)
        return {};

    return { a, n };
}

juce::String QuantizeValue::Tuplet::toDisplayName() const
{
    for (const auto& standard : standardTuplets)
        if (standard.tuplet == *this)
            return standard.name;

    // A ratio outside the table is shown as its numbers, such as "11:8".
    return toString();
}

const std::vector<QuantizeValue::Tuplet>& QuantizeValue::Tuplet::getStandardTuplets()
{
    // Built on the first call and kept, so the returned reference stays valid for later callers.
    static const auto tuplets = [] {
        std::vector<Tuplet> list;

        for (const auto& standard : standardTuplets)
            list.push_back (standard.tuplet);

        return list;
    }();

    return tuplets;
}

QuantizeValue::QuantizeValue (Resolution resolutionToUse)
    : resolution (resolutionToUse)
{
}

QuantizeValue::QuantizeValue (Resolution resolutionToUse, Tuplet tupletToUse)
    : resolution (resolutionToUse), tuplet (tupletToUse)
{
}

juce::String QuantizeValue::toString() const
{
    auto text = resolutionToString (resolution);

    // Equal numbers leave the length unchanged and are not written, so 3:3 does not survive a
    // round trip through text, though its tick length does.
    if (tuplet.actual != tuplet.normal)
        text << "@" << tuplet.toString();

    return text;
}

QuantizeValue QuantizeValue::fromString (const juce::String& text)
{
    const auto at = text.indexOfChar ('@');

    if (at < 0)
        return { resolutionFromString (text) };

    return { resolutionFromString (text.substring (0, at)), Tuplet::fromString (text.substring (at + 1)) };
}

int QuantizeValue::toTicks() const
{
    // A tuplet that no text gives counts as 1:1 rather than dividing by zero.
    const auto base = ticksPerWhole / static_cast<int> (knownResolution (resolution));

    if (tuplet.actual == tuplet.normal || tuplet.actual < 1)
        return base;

    // Multiplying before dividing loses less: a base of 128 ticks at 3:2 gives 256 / 3 = 85, where
    // dividing first would give 84. The 64-bit product avoids overflow with large ratios.
    return clampTicks (juce::int64 { base } * tuplet.normal / tuplet.actual);
}
} // namespace oxt
