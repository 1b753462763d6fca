/*
 * Paints a gadget's body card in layers: bevel, front area, highlight, then the subclass hook and
 * the callback. Colours and gradient are asked of the frame during each paint, so nothing here has
 * to be updated when they change, only repainted. The two bounds methods derive the area for
 * controls from the current size, the client area building on the front area.
 */
#include "ui/gadget/GadgetBody.h"

#include "ui/gfx/Shapes.h"

namespace
{
constexpr float kBevel = 6.0f;
constexpr float kRadius = 10.0f;
} // namespace

GadgetBody::GadgetBody (IGadget& gadgetToUse)
    : gadget (gadgetToUse)
{
}

void GadgetBody::setBackgroundImage (juce::Image* image)
{
    // The pointer is read again at every paint, so the picture must stay alive until another one
    // or null is set.
    backgroundImage = image;
    repaint();
}

juce::Rectangle<float> GadgetBody::getFrontBounds() const
{
    const auto b = getLocalBounds().toFloat();
    // The clamp keeps the height from going negative while the body is shorter than the bevel, as
    // before it is first sized.
    return { b.getX(), b.getY() + kBevel, b.getWidth(), juce::jmax (0.0f, b.getHeight() - kBevel) };
}

juce::Rectangle<float> GadgetBody::getClientArea() const
{
    const auto f = getFrontBounds();
    // A body of 200 x 100 has a front of 200 x 94 at y 6, and so a client area of 180 x 74 at (10,
    // 16).
    return { f.getX() + 10.0f, f.getY() + 10.0f, juce::jmax (0.0f, f.getWidth() - 20.0f), juce::jmax (0.0f, f.getHeight() - 20.0f) };
}

void GadgetBody::paint (juce::Graphics& g)
{
    const auto w = static_cast<float> (getWidth());
    const auto h = static_cast<float> (getHeight());

    juce::Path bevel;
    bevel.startNewSubPath (8.0f, 0.0f);
    bevel.lineTo (w - 8.0f, 0.0f);
    bevel.lineTo (w, kBevel);
    bevel.lineTo (0.0f, kBevel);
    bevel.closeSubPath();
    g.setColour (gadget.getColour().darker (0.7f));
    g.fillPath (bevel);
    g.setColour (gadget::kOutlineColor);
    g.strokePath (bevel, juce::PathStrokeType (1.0f));

    const juce::Rectangle<float> front (0.0f, kBevel, w, h - kBevel);

    if (backgroundImage != nullptr)
    {
        gfx::fillRoundedRectWithImage (g, front, *backgroundImage, kRadius, false, false, true, true, juce::RectanglePlacement (juce::RectanglePlacement::centred | juce::RectanglePlacement::doNotResize));
    }
    else
    {
        g.setGradientFill (gadget.getGradient());
        gfx::fillRoundedRect (g, front, kRadius, false, false, true, true);

        g.setColour (gadget::kOutlineColor);
        gfx::drawRoundedRect (g, front, kRadius, 1.0f, false, false, true, true);

        // Paint over the inner half of the outline and its top line, so the
        // card reads as one piece with the bevel above it.
        g.setGradientFill (gadget.getGradient());
        // In a 200 x 100 body this covers x 4 to 194 and y 6 to 94, which leaves the outline
        // showing at the sides and the bottom.
        gfx::fillRoundedRect (g, { 4.0f, kBevel, w - 10.0f, h - 12.0f }, kRadius, false, false, true, true);
    }

    g.setColour (juce::Colour (0x66ffffff));
    gfx::fillRoundedRect (g, { 8.0f, 9.0f, w - 16.0f, 3.0f }, 1.5f, true, true, true, true);

    paintOverlays (g);
    if (onPaintOverlays)
        onPaintOverlays (g);
}
