#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <string_view>

/** The kit's pictures, drawn as SVG resources under "images/" and turned into
    images of a fixed pixel size once, or decoded once from the pictures the
    kit carries, then kept until JUCE shuts down (a few dozen small
    pictures). Not in JUCE's image cache: it looks every 2 s for pictures to
    let go for as long as anyone holds one, which woke an idle kit whose
    tool window shows one. Any thread. */
class Images
{
public:
    /** The image made by `make` the first time this key is asked for, kept
        under the key from then on. */
    static juce::Image keep (const juce::String& key, const std::function<juce::Image()>& make);

    /** The named picture resource (PNG, JPEG, GIF) decoded; an invalid image
        when the resource is missing or not a picture. */
    static juce::Image fromResource (std::string_view resourceName);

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
