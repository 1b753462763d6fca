/*
 * Turns an accidental into a picture and works out where to draw it. The glyph is converted to an
 * outline, so its visible shape, not the font's line height, is fitted to the requested height.
 */
#include "tools/syv/glyphs/AccidentalImage.h"

#include "music/MusicSymbols.h"

#include <cmath>

namespace syv
{
// An accidental is a glyph of the music face its properties name, not text.
juce::Font AccidentalImage::getFont (const Accidental& accidental, float height)
{
    return juce::Font (Accidental::fontName (accidental.getProps().font), height, juce::Font::plain);
}

juce::Image AccidentalImage::getImageWithHeight (const Accidental& accidental, float h)
{
    juce::GlyphArrangement glyphs;
    // The music face's own character, as the symbol the embedded open face draws.
    const auto face = Accidental::fontName (accidental.getProps().font);
    glyphs.addLineOfText (getFont (accidental, h), ::music::toMusicSymbols (face, accidental.getProps().glyph), 0.0f, 0.0f);
    juce::Path path;
    glyphs.createPath (path);

    const auto bounds = path.getBounds();
    // Without this exit an empty outline would make the scale below divide by zero.
    if (bounds.getHeight() <= 0.0f)
        return {};

    // An outline 10 wide and 25 high with h = 50 gets scale 2 and an image of 20 by 50.
    const auto scale = h / bounds.getHeight();
    path.applyTransform (juce::AffineTransform::translation (-bounds.getX(), -bounds.getY()).scaled (scale));

    const auto width = juce::jmax (1, (int) std::ceil (bounds.getWidth() * scale));
    const auto height = juce::jmax (1, juce::roundToInt (h));
    juce::Image image (juce::Image::ARGB, width, height, true);
    juce::Graphics g (image);
    g.setColour (juce::Colours::black);
    g.fillPath (path);
    return image;
}

juce::Point<int> AccidentalImage::getImageTopLeftForTarget (const Accidental& accidental, juce::Point<int> target, const juce::Image& image)
{
    const auto props = accidental.getProps();
    // For that 20 by 50 image of a flat and a target of (100, 100), the corner is (90, 65): half
    // the width to the left and 0.7 of the height up.
    return { target.x - juce::roundToInt ((float) image.getWidth() * props.anchorX),
             target.y - juce::roundToInt ((float) image.getHeight() * props.anchorY) };
}
} // namespace syv
