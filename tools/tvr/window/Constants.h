#pragma once

#include <juce_graphics/juce_graphics.h>

namespace tvr
{
/** Tovrin's colours (ARGB), shared by its window and its dialogs. */
struct Constants
{
    static inline const juce::Colour kMainColor { 0xff3d0513 };
    static inline const juce::Colour kMainColorDark { 0xff040201 };
    static inline const juce::Colour kOverlayColor { 0xfffff9d1 };
    static inline const juce::Colour kSelectionColor { 0xff5a2040 };
};
} // namespace tvr
