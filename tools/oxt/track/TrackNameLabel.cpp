/*
 * Paints a track's name and keeps a hover flag, with a repaint at each change so that the fill
 * follows the mouse. The name is asked for on every paint, and presses go to onClick if it is set.
 */
#include "tools/oxt/track/TrackNameLabel.h"

#include "ui/gfx/FontStyle.h"

namespace oxt
{
TrackNameLabel::TrackNameLabel (Track t)
    : track (std::move (t))
{
}

void TrackNameLabel::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (hovered ? 0x33666666u : 0x33000000u));
    g.setColour (juce::Colour (0x66ffffffu));
    gfx::setFont (g, gfx::FontStyle::HeaderText);
    g.drawText (track.getDisplayName(), getLocalBounds(), juce::Justification::topLeft, false);
}

void TrackNameLabel::mouseEnter (const juce::MouseEvent&)
{
    hovered = true;
    repaint();
}

void TrackNameLabel::mouseExit (const juce::MouseEvent&)
{
    hovered = false;
    repaint();
}

void TrackNameLabel::mouseDown (const juce::MouseEvent& e)
{
    if (onClick)
        onClick (e);
}
} // namespace oxt
