/*
 * Builds the scissors from two triangles and two ellipses and paints them in layers: outline
 * strokes first, then the fill over them, then the pivot dot on top.
 */
#include "tools/oxt/lanes/Icons.h"

namespace oxt::icons
{
juce::Image makeScissorsImage (int size, juce::Colour fill, juce::Colour outline)
{
    juce::Image image (juce::Image::ARGB, size, size, true);
    juce::Graphics g (image);
    // From here on the coordinates are grid units: at size 60 the scale is 2, so the 2-unit pivot
    // dot comes out 4 pixels wide.
    g.addTransform (juce::AffineTransform::scale (static_cast<float> (size) / 30.0f));

    juce::Path blades;
    blades.addTriangle (8.0f, 19.0f, 11.0f, 20.0f, 21.0f, 3.0f);
    blades.addTriangle (22.0f, 19.0f, 19.0f, 20.0f, 9.0f, 3.0f);

    juce::Path rings;
    rings.addEllipse (4.0f, 18.0f, 8.0f, 8.0f);
    rings.addEllipse (18.0f, 18.0f, 8.0f, 8.0f);

    const auto stroke = [] (float width)
    {
        return juce::PathStrokeType (width, juce::PathStrokeType::mitered, juce::PathStrokeType::butt);
    };

    g.setColour (outline);
    g.strokePath (blades, stroke (2.0f));
    g.strokePath (rings, stroke (4.0f));

    // The fill inside the outline strokes leaves a 1-unit rim on each side.
    g.setColour (fill);
    g.fillPath (blades);
    g.strokePath (rings, stroke (2.0f));

    g.setColour (outline);
    g.fillEllipse (14.0f, 11.0f, 2.0f, 2.0f);
    return image;
}
} // namespace oxt::icons
