/*
 * Writes a grid step as text such as "Eighth@3:2", reads such text back and turns the step into
 * ticks. One name table serves all three: writing and tick counting treat an unlisted resolution
 * as Sixteenth, while reading leaves the default resolution for an unlisted name. Reading reports
 * no failure; a part it can't use falls back to its default.
 */
#include "tools/zlt/payload/QuantizeValue.h"

#include "engine/text/TextUtils.h"

#include <array>
#include <utility>

namespace zlt
{
namespace
{
    using Resolution = QuantizeValue::Resolution;

    constexpr int ticksPerWhole = 1024;

    const std::array<std::pair<Resolution, const char*>, 7> resolutionNames { {
        { Resolution::Whole, "Whole" },
        { Resolution::Half, "Half" },
        { Resolution::Quarter, "Quarter" },
        { Resolution::Eighth, "Eighth" },
        { Resolution::Sixteenth, "Sixteenth" },
        { Resolution::ThirtySecond, "ThirtySecond" },
        { Resolution::SixtyFourth, "SixtyFourth" },
    } };

    // A value built in code may hold a resolution no text gives; it counts
    // as Sixteenth, as its text form does.
    Resolution knownResolution (Resolution resolution)
    {
        for (const auto& [value, name] : resolutionNames)
            if (value == resolution)
                return value;

        return Resolution::Sixteenth;
    }
} // namespace

juce::String QuantizeValue::Tuplet::toString() const
{
    return juce::String (n) + ":" + juce::String (m);
}

QuantizeValue::Tuplet QuantizeValue::Tuplet::fromString (const juce::String& text)
{
    const auto colon = text.indexOfChar (':');

    if (colon < 0)
        return {};

    const auto played = text::readLenientInt (text.substring (0, colon));
    const auto inTimeOf = text::readLenientInt (text.substring (colon + 1));

    // One unusable number drops the whole ratio: "3:0" gives a default Tuplet, not 3 beside a
    // default second number.
    if (played < 1 || inTimeOf < 1)
        return {};

    return { played, inTimeOf };
}

juce::String QuantizeValue::toString() const
{
    juce::String text;

    for (const auto& [value, name] : resolutionNames)
        if (value == knownResolution (resolution))
            text = name;

    // Equal numbers don't change the step, so Eighth with 3:3 is written as plain "Eighth" and the
    // 3:3 is not kept in the text.
    if (tuplet.n != tuplet.m)
        text << "@" << tuplet.toString();

    return text;
}

QuantizeValue QuantizeValue::fromString (const juce::String& text)
{
    const auto at = text.indexOfChar ('@');
    const auto name = at < 0 ? text : text.substring (0, at);

    QuantizeValue result;

    for (const auto& [value, valueName] : resolutionNames)
        if (name == valueName)
            result.resolution = value;

    if (at >= 0)
        result.tuplet = Tuplet::fromString (text.substring (at + 1));

    return result;
}

int QuantizeValue::toTicks() const
{
    const auto base = ticksPerWhole / static_cast<int> (knownResolution (resolution));

    // Tested before the zero check, so 0:0 gives the plain step, not 0.
    if (tuplet.n == tuplet.m)
        return base;

    // A ratio that no text gives (built in code with n of 0) has no step.
    if (tuplet.n == 0)
        return 0;

    // Multiplying first, in 64 bits, avoids overflow and loses less to rounding: a base of 64 at
    // 5:4 gives 256 / 5 = 51, where dividing first would give 12 * 4 = 48.
    const auto step = juce::int64 { base } * tuplet.m / tuplet.n;
    return static_cast<int> (juce::jlimit<juce::int64> (std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), step));
}
} // namespace zlt
