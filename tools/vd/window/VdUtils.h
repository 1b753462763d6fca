#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace vd::VdUtils
{
/** A horizontal gradient from 0xff666666 at x 0 to 0xff333333 at x width. */
juce::ColourGradient getGrayGradient (float width);
} // namespace vd::VdUtils
