/*
 * Builds a linear gradient whose ends share y 0, so shade varies only across x.
 */
#include "tools/vd/window/VdUtils.h"

namespace vd
{
juce::ColourGradient VdUtils::getGrayGradient (float width)
{
    return juce::ColourGradient (juce::Colour (0xff666666), 0.0f, 0.0f, juce::Colour (0xff333333), width, 0.0f, false);
}
} // namespace vd
