#pragma once

#include <juce_graphics/juce_graphics.h>

namespace brvtest
{
/** An outline group of Brevon's diagram (`<g transform="translate(x,y)
    [scale(s)]"><path d="…"/></g>`) as placed in the upright drawing: the
    box of its path's points, control points included (which only widens
    it), moved and scaled by the group's transform. */
inline juce::Rectangle<float> placedOutline (const juce::String& group)
{
    const auto transform = group.fromFirstOccurrenceOf ("transform=\"", false, false).upToFirstOccurrenceOf ("\"", false, false);
    const auto translate = juce::StringArray::fromTokens (transform.fromFirstOccurrenceOf ("translate(", false, false).upToFirstOccurrenceOf (")", false, false), ",", "");
    const auto scale = transform.contains ("scale(") ? transform.fromFirstOccurrenceOf ("scale(", false, false).getFloatValue() : 1.0f;

    const auto d = group.fromFirstOccurrenceOf ("d=\"", false, false).upToFirstOccurrenceOf ("\"", false, false);
    std::vector<float> numbers;
    for (const auto& token : juce::StringArray::fromTokens (d.replace (",", " "), " ", ""))
        if (token.containsAnyOf ("0123456789"))
            numbers.push_back (token.getFloatValue());
    juce::Array<juce::Point<float>> points;
    for (size_t i = 0; i + 1 < numbers.size(); i += 2)
        points.add ({ translate[0].getFloatValue() + scale * numbers[i], translate[1].getFloatValue() + scale * numbers[i + 1] });
    return juce::Rectangle<float>::findAreaContainingPoints (points.getRawDataPointer(), points.size());
}
} // namespace brvtest
