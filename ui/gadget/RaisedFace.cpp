/*
 * Paints a raised surface back to front, each layer covering part of the one before, so the order
 * of the steps makes the look.
 */
#include "ui/gadget/RaisedFace.h"

#include "ui/gfx/Shapes.h"

namespace gadget
{
juce::Rectangle<float> RaisedFace::bevelArea (juce::Rectangle<float> bounds)
{
    // Bounds of 100 x 30 at (0, 0) give 98 x 28 at (1, 1).
    return { bounds.getX() + 1.0f, bounds.getY() + 1.0f, juce::jmax (0.0f, bounds.getWidth() - 2.0f), juce::jmax (0.0f, bounds.getHeight() - 2.0f) };
}

void RaisedFace::paint (juce::Graphics& g, juce::Rectangle<float> bounds) const
{
    const auto fill = [&] (juce::Rectangle<float> r) { gfx::fillRoundedRect (g, r, cornerSize, topLeft, topRight, bottomLeft, bottomRight); };
    const auto bevel = bevelArea (bounds);

    g.setColour (outline);
    gfx::drawRoundedRect (g, bounds, cornerSize, 1.0f, topLeft, topRight, bottomLeft, bottomRight);

    if (shadow.has_value())
    {
        g.setColour (*shadow);
        fill (bevel.translated (2.0f, 2.0f));
    }

    if (glow.has_value())
    {
        g.setColour (*glow);
        fill (bounds);
    }

    g.setGradientFill (juce::ColourGradient (face.brighter (0.2f), 0.0f, bounds.getY(), face.darker (0.4f), 0.0f, bounds.getBottom(), false));
    fill (bevel);

    g.setColour (face);
    // Insetting the bevel once more leaves a 1 px rim of the gradient showing round the flat face.
    fill (bevelArea (bevel));
}
} // namespace gadget
