#pragma once

#include <juce_graphics/juce_graphics.h>

/** The typefaces the kit carries inside the program: its two display faces,
    and the open faces that stand in for the platform faces its text styles
    name (Tahoma, Helvetica Neue, Consolas, Courier New), which these machines lack. */
class Fonts
{
public:
    /** The rounded display face, at the font's default height. The typeface
        is created once, on the first call, and kept for the process. */
    static juce::Font getRoundsBlack();

    /** The bold geometric display face, at the font's default height. */
    static juce::Font getPoppinsBold();

    /** The embedded typeface that stands in for a platform face of that name,
        bold when the style names a bold weight; null for any other face.
        Typefaces are created on first use and kept for the process. */
    static juce::Typeface::Ptr findSubstitute (const juce::String& faceName, const juce::String& styleName);
};
