/*
 * Tracks hovering and pressing for a gadget's close tab, repaints on each change and reports the
 * release through onClick. It closes nothing itself; that is up to whoever sets the callback.
 */
#include "ui/gadget/GadgetCloseButton.h"

#include "ui/gfx/Images.h"
#include "ui/gfx/Shapes.h"

GadgetCloseButton::GadgetCloseButton (IGadget& gadgetToUse)
    : cross (Images::getCloseCross()),
      gadget (gadgetToUse)
{
}

void GadgetCloseButton::mouseEnter (const juce::MouseEvent&)
{
    hovered = true;
    repaint();
}

void GadgetCloseButton::mouseExit (const juce::MouseEvent&)
{
    hovered = false;
    repaint();
}

void GadgetCloseButton::mouseDown (const juce::MouseEvent&)
{
    pressed = true;
    repaint();
}

void GadgetCloseButton::mouseUp (const juce::MouseEvent&)
{
    // The state is settled before the callback runs, because no member may be touched after it.
    pressed = false;
    repaint();
    // The click may close the gadget and delete this button: run a copy.
    if (auto callback = onClick)
        callback();
}

void GadgetCloseButton::paint (juce::Graphics& g)
{
    const auto bounds = getLocalBounds().toFloat();

    // The lighter colour needs hovering without a press, so the tab darkens again while the button
    // is held.
    g.setColour (hovered && ! pressed ? gadget.getColour() : gadget.getGradientEndColour());
    gfx::fillRoundedRect (g, bounds, 5.0f, true, true, false, false);
    g.setColour (gadget::kOutlineColor);
    gfx::drawRoundedRect (g, bounds, 5.0f, 1.0f, true, true, false, false);

    // Moving the 10 x 10 box from 5 to 6 px on both axes makes the cross sink.
    const float inset = pressed ? 6.0f : 5.0f;
    g.drawImage (cross, { inset, inset, 10.0f, 10.0f }, juce::RectanglePlacement (juce::RectanglePlacement::centred | juce::RectanglePlacement::doNotResize));
}
