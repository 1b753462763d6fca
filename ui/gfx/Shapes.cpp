/*
 * Builds each shape as a juce::Path and paints it into the caller's context. The three
 * rounded-rectangle functions share roundedRectPath, so fill, outline and image clip get their
 * corners the same way.
 */
#include "ui/gfx/Shapes.h"

namespace gfx
{
namespace
{
juce::Path roundedRectPath (juce::Rectangle<float> r, float cornerSize, bool topLeft, bool topRight, bool bottomLeft, bool bottomRight)
{
    juce::Path path;
    path.addRoundedRectangle (r.getX(), r.getY(), r.getWidth(), r.getHeight(), cornerSize, cornerSize, topLeft, topRight, bottomLeft, bottomRight);
    return path;
}
} // namespace

void fillRoundedRect (juce::Graphics& g, juce::Rectangle<float> r, float cornerSize, bool topLeft, bool topRight, bool bottomLeft, bool bottomRight)
{
    g.fillPath (roundedRectPath (r, cornerSize, topLeft, topRight, bottomLeft, bottomRight));
}

void drawRoundedRect (juce::Graphics& g, juce::Rectangle<float> r, float cornerSize, float lineThickness, bool topLeft, bool topRight, bool bottomLeft, bool bottomRight)
{
    const juce::Rectangle<float> inset (r.getX() + 0.5f, r.getY() + 0.5f, juce::jmax (r.getWidth() - 1.0f, 0.0f), juce::jmax (r.getHeight() - 1.0f, 0.0f));
    g.strokePath (roundedRectPath (inset, cornerSize, topLeft, topRight, bottomLeft, bottomRight), juce::PathStrokeType (lineThickness), juce::AffineTransform());
}

void fillRoundedRectWithImage (juce::Graphics& g, juce::Rectangle<float> r, juce::Image& image, float cornerSize, bool topLeft, bool topRight, bool bottomLeft, bool bottomRight, juce::RectanglePlacement placement)
{
    // Restores the caller's clip on return; otherwise the reduced clip below would also limit
    // whatever is drawn next.
    const juce::Graphics::ScopedSaveState saved (g);
    const auto path = roundedRectPath (r, cornerSize, topLeft, topRight, bottomLeft, bottomRight);
    // Painted before the image, so the colour shows wherever the image is transparent or its
    // placement leaves r uncovered.
    g.fillPath (path);
    g.reduceClipRegion (path);
    g.drawImage (image, r, placement, false);
}

void fillTriangleRight (juce::Graphics& g, float x, float y, float width, float height, juce::Colour colour)
{
    g.setColour (colour);
    juce::Path path;
    path.addTriangle (x, y, x + width, y + height * 0.5f, x, y + height);
    g.fillPath (path);
}

void fillTriangleLeft (juce::Graphics& g, float x, float y, float width, float height, juce::Colour colour)
{
    g.setColour (colour);
    juce::Path path;
    path.addTriangle (x, y + height * 0.5f, x + width, y, x + width, y + height);
    g.fillPath (path);
}
} // namespace gfx
