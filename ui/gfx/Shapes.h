#pragma once

#include <juce_graphics/juce_graphics.h>

// Shapes drawn with individually rounded corners, and the small arrow
// triangles. All draw with the context's current colour or fill, except the
// triangles, which set the colour they are given and leave it set.
namespace gfx
{
/** Fills r with the flagged corners rounded by cornerSize (JUCE caps it at
    half the width and half the height). */
void fillRoundedRect (juce::Graphics& g, juce::Rectangle<float> r, float cornerSize, bool topLeft, bool topRight, bool bottomLeft, bool bottomRight);

/** Strokes the same outline over r inset by half a pixel, so a 1-px line
    falls on whole pixels. */
void drawRoundedRect (juce::Graphics& g, juce::Rectangle<float> r, float cornerSize, float lineThickness, bool topLeft, bool topRight, bool bottomLeft, bool bottomRight);

/** Fills the rounded shape over r with the current colour, then draws the
    image into r with the placement, cut to the shape's corners. */
void fillRoundedRectWithImage (juce::Graphics& g, juce::Rectangle<float> r, juce::Image& image, float cornerSize, bool topLeft, bool topRight, bool bottomLeft, bool bottomRight, juce::RectanglePlacement placement);

/** A triangle pointing right within (x, y, width, height). */
void fillTriangleRight (juce::Graphics& g, float x, float y, float width, float height, juce::Colour colour);

/** A triangle pointing left within (x, y, width, height). */
void fillTriangleLeft (juce::Graphics& g, float x, float y, float width, float height, juce::Colour colour);
} // namespace gfx
