#pragma once

#include <juce_core/juce_core.h>

// The colours of Vinsker's window.
namespace vnk::Constants
{
inline constexpr juce::uint32 kMainColor = 0xff111111;
inline constexpr juce::uint32 kMainColorDark = 0xff000000;
inline constexpr juce::uint32 kOverlayColor = 0xfffff0d6;
} // namespace vnk::Constants
