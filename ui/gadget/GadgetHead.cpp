/*
 * Paints a gadget's head strip with rounded top corners, choosing its fill in a fixed order:
 * picture, then flat colour, then the frame's gradient. The outline and the subclass hook follow
 * on top in each case.
 */
#include "ui/gadget/GadgetHead.h"

#include "ui/gfx/Shapes.h"

GadgetHead::GadgetHead (IGadget& gadgetToUse)
    : gadget (gadgetToUse)
{
}

void GadgetHead::setColor (std::optional<juce::Colour> colour)
{
    // The colour is kept even while a picture hides it, and shows again once the picture is set to
    // null.
    colourOverride = colour;
    repaint();
}

void GadgetHead::setBackgroundImage (juce::Image* image)
{
    // Not copied, so the picture must outlive its use here.
    backgroundImage = image;
    repaint();
}

void GadgetHead::paint (juce::Graphics& g)
{
    const auto bounds = getLocalBounds().toFloat();
    constexpr float radius = 10.0f;

    if (backgroundImage != nullptr)
    {
        g.setColour (juce::Colours::black);
        gfx::fillRoundedRectWithImage (g, bounds, *backgroundImage, radius, true, true, false, false, juce::RectanglePlacement::stretchToFit);
    }
    else
    {
        if (colourOverride.has_value())
            g.setColour (*colourOverride);
        else
            g.setGradientFill (gadget.getGradient());
        gfx::fillRoundedRect (g, bounds, radius, true, true, false, false);
    }

    g.setColour (gadget::kOutlineColor);
    gfx::drawRoundedRect (g, bounds, radius, 1.0f, true, true, false, false);

    postPaint (g);
}
