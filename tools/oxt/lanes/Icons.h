#pragma once

#include <juce_graphics/juce_graphics.h>

namespace oxt::icons
{
/** The scissors picture, designed on a 30 x 30 grid and drawn at size /
    30: a new ARGB image of size x size pixels, transparent where nothing
    is drawn. */
juce::Image makeScissorsImage (int size, juce::Colour fill, juce::Colour outline);
} // namespace oxt::icons
