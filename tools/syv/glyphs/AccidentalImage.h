#pragma once

#include "tools/syv/model/Accidental.h"

#include <juce_graphics/juce_graphics.h>

namespace syv
{
/** The pictures of an accidental that the signature editor draws. Kept
    apart from the model: only these need fonts and images. Message thread. */
struct AccidentalImage
{
    /** The font the accidental's glyph is laid out in: its props' font name
        (the system's fallback serves where that face is not installed). */
    static juce::Font getFont (const Accidental& accidental, float height);

    /** The glyph's outline scaled to the height and filled black in a
        cleared ARGB image of ceil (width) by round (h), each at least 1; a
        null image when the outline has no height. */
    static juce::Image getImageWithHeight (const Accidental& accidental, float h);

    /** Where to draw the image so that its horizontal centre meets its
        anchor line (70 % down for flats, the middle otherwise) at the target. */
    static juce::Point<int> getImageTopLeftForTarget (const Accidental& accidental, juce::Point<int> target, const juce::Image& image);
};
} // namespace syv
