#pragma once

#include <juce_core/juce_core.h>

namespace ui
{
/** One choice of a combo: the id it reports and the text it shows. */
struct ComboItem
{
    juce::String id;
    juce::String text;
};
} // namespace ui
