/*
 * Holds three opaque ARGB colours as inline statics, one shared instance across the program.
 */
#pragma once

#include <juce_graphics/juce_graphics.h>

namespace brv
{
struct BrvConstants
{
    static inline const juce::Colour kMainColor { 0xffa04f18 };
    static inline const juce::Colour kMainColorDark { 0xff723b16 };
    static inline const juce::Colour kOverlayColor { 0xfff7bd77 };
};
} // namespace brv
