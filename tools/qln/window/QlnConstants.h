/*
 * Holds the opaque ARGB colours shared by the window's gradient and overlay, the drawer cards, the
 * captions and the toggle buttons.
 */
#pragma once

#include <juce_graphics/juce_graphics.h>

namespace qln::QlnConstants
{
inline const juce::Colour kMainColor { 0xffd85521 };
inline const juce::Colour kMainColorDark { 0xffbc4211 };
inline const juce::Colour kOverlayColor { 0xffefd09a };
inline const juce::Colour kColorCream { 0xfff2d3a5 };
inline const juce::Colour kColorDarkWood { 0xff432614 };
inline const juce::Colour kColorOrange { 0xffe2852c };
} // namespace qln::QlnConstants
