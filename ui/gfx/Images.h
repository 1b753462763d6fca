#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <string_view>

/** The kit's pictures, drawn as SVG resources under "images/" and turned into
    images of a fixed pixel size once, then kept until JUCE shuts down (a
    handful of small pictures). Any thread. */
class Images
{
public:
    /** The named SVG resource rendered at width x height, transparent where it
        draws nothing; an empty transparent image of that size when the
        resource is missing or not a picture. */
    static juce::Image fromSvg (std::string_view resourceName, int width, int height);

    /** The cross of the gadget close button, 12 x 13. */
    static juce::Image getCloseCross();

    /** The two layers of the gadget's main button: the back, 146 x 148, and
        the front, 139 x 142. */
    static juce::Image getMainButtonBack();
    static juce::Image getMainButtonFront();
};
