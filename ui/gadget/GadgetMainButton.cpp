/*
 * Paints a round button in layers, from the back picture through the gradient disc to the front
 * picture, and follows the mouse with two fields. The state tells whether the button is pressed,
 * while the hovered flag lasts from enter to exit, so that a release over the button keeps its
 * highlight. A press runs onClick on mouse down, before the pressed look is set.
 */
#include "ui/gadget/GadgetMainButton.h"

#include "ui/gfx/Images.h"

namespace
{
const juce::Rectangle<float> kDisc { 6.7f, 7.5f, 106.0f, 106.0f };
}

GadgetMainButton::GadgetMainButton()
    : backImage (Images::getMainButtonBack()),
      frontImage (Images::getMainButtonFront()),
      background (juce::Colour (0xff333333), kDisc.getCentreX(), kDisc.getY(), juce::Colour (0xff111111), kDisc.getCentreX(), kDisc.getBottom(), false)
{
}

void GadgetMainButton::setBgGradient (juce::ColourGradient gradient)
{
    background = std::move (gradient);
    repaint();
}

bool GadgetMainButton::hitTest (int x, int y)
{
    const int dx = x - 60;
    const int dy = y - 60;
    // 3601 is 60 squared plus 1, so whole-pixel distances up to 60 count: (120, 60) gives 3600 and
    // hits, (121, 60) gives 3721 and misses.
    return dx * dx + dy * dy < 3601;
}

void GadgetMainButton::mouseDown (const juce::MouseEvent&)
{
    // The press may close the gadget and delete this button, and onClick
    // with it: run a copy, and keep a watch.
    const SafePointer<GadgetMainButton> self (this);
    if (auto callback = onClick)
        callback();
    if (self == nullptr)
        return;
    state = down;
    repaint();
}

void GadgetMainButton::mouseUp (const juce::MouseEvent&)
{
    state = normal;
    repaint();
}

void GadgetMainButton::mouseEnter (const juce::MouseEvent&)
{
    state = hover;
    hovered = true;
    repaint();
}

void GadgetMainButton::mouseExit (const juce::MouseEvent&)
{
    state = normal;
    hovered = false;
    repaint();
}

void GadgetMainButton::paint (juce::Graphics& g)
{
    g.setColour (juce::Colours::black);
    g.drawImageAt (backImage, 0, 0);

    g.setGradientFill (background);
    g.fillEllipse (kDisc);

    if (hovered)
    {
        // A flat fill, brightened from the gradient's first colour, covers the gradient.
        g.setColour (background.getColour (0).brighter (0.5f));
        g.fillEllipse (kDisc);
    }

    const float lift = state == down ? -2.0f : (hovered ? -3.5f : -3.0f);
    const juce::Rectangle<float> frame (lift, lift, static_cast<float> (backImage.getWidth()), static_cast<float> (backImage.getHeight()));
    g.drawImage (frontImage, frame, juce::RectanglePlacement (juce::RectanglePlacement::centred | juce::RectanglePlacement::doNotResize));
}
