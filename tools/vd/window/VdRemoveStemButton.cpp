/*
 * Draws a stem row's "x" and turns mouse events into one of three looks, each change repainting.
 * Hovering brightens the glyph; pressing shifts it by a pixel.
 */
#include "tools/vd/window/VdRemoveStemButton.h"

#include "ui/gfx/FontStyle.h"

namespace vd
{
void VdRemoveStemButton::paint (juce::Graphics& g)
{
    auto colour = juce::Colour (0xff111111);
    if (look == Look::hovered)
        colour = colour.brighter (0.3f);
    g.setColour (colour);
    gfx::setFont (g, gfx::FontStyle::BodyBold);
    auto area = getLocalBounds();
    if (look == Look::pressed)
        area.translate (1, 1);
    g.drawText ("x", area, juce::Justification::centred, false);
}

void VdRemoveStemButton::mouseEnter (const juce::MouseEvent&) { setLook (Look::hovered); }
void VdRemoveStemButton::mouseExit (const juce::MouseEvent&) { setLook (Look::normal); }
void VdRemoveStemButton::mouseDown (const juce::MouseEvent&) { setLook (Look::pressed); }

void VdRemoveStemButton::mouseUp (const juce::MouseEvent&)
{
    // The pointer may have left during the press, so the look depends on where the release lands.
    // The callback comes last, after the look is settled.
    setLook (isMouseOver() ? Look::hovered : Look::normal);
    if (onClick)
        onClick();
}

void VdRemoveStemButton::setLook (Look next)
{
    look = next;
    repaint();
}
} // namespace vd
