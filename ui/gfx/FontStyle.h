#pragma once

#include <juce_graphics/juce_graphics.h>

namespace gfx
{
/** The kit's numbered text styles, 0 to 27. They have no names: callers use
    them by number (gfx::FontStyle { 6 }); any other number is a valid style
    too and gives the fallback font, Helvetica Neue Regular 12 pt. */
enum class FontStyle : int
{
};

/** A new font for the style; sizes are point heights. */
juce::Font getFont (FontStyle style);

/** Selects the style's font into the context. */
void setFont (juce::Graphics& g, FontStyle style);
} // namespace gfx
