/*
 * Gives the window code one shared set of opaque colours, written alpha first as 0xAARRGGBB.
 */
#pragma once

#include <juce_graphics/juce_graphics.h>

namespace syv
{
/** The window's colours. */
struct Constants
{
    static inline const juce::Colour kMainColor { 0xfff3e9c9 };
    static inline const juce::Colour kMainColorDark { 0xffc69071 };
    static inline const juce::Colour kOverlayColor { 0xff111111 };
};
} // namespace syv
