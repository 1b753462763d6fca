#pragma once

#include <juce_graphics/juce_graphics.h>

namespace qvtest
{
/** Reads a screen dump written by xwd (a true-colour ZPixmap of 24 or 32 bits
    per pixel) into an RGB image; an invalid image for anything else. */
juce::Image readXwd (const juce::File& file);
} // namespace qvtest
