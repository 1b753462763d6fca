/*
 * Paints the thumb and lights it while the mouse is over it. The orientation only decides which
 * axis is the length: the body is inset by 2 px across the bar and runs the full length along it,
 * and the grip lines lie across the middle.
 */
#include "ui/widgets/ScrollBarThumb.h"

#include <cmath>

namespace ui
{
void ScrollBarThumb::mouseEnter (const juce::MouseEvent&)
{
    hovered = 1;
    repaint();
}

void ScrollBarThumb::mouseExit (const juce::MouseEvent&)
{
    hovered = 0;
    repaint();
}

void ScrollBarThumb::paint (juce::Graphics& g)
{
    const float w = static_cast<float> (getWidth());
    const float h = static_cast<float> (getHeight());
    const auto body = vertical ? juce::Rectangle<float> (2.0f, 0.0f, juce::jmax (w - 4.0f, 0.0f), h)
                               : juce::Rectangle<float> (0.0f, 2.0f, w, juce::jmax (h - 4.0f, 0.0f));

    const juce::Colour face (0xff666666);
    g.setColour (hovered != 0 ? face.brighter (0.4f) : face);
    g.fillRoundedRectangle (body, 5.0f);
    g.setColour (juce::Colour (0x22ffffff));
    // The 2 px light rim goes first, so the 1 px dark line drawn over it leaves light edges on
    // both sides.
    g.drawRoundedRectangle (body, 5.0f, 2.0f);
    g.setColour (juce::Colour (0xaa000000));
    g.drawRoundedRectangle (body, 5.0f, 1.0f);

    const float length = vertical ? h : w;
    const float breadth = vertical ? body.getWidth() : body.getHeight();
    // Starts the three lines, 4 px apart, near the middle: a length of 50 gives 21, 25 and 29.
    const float m = std::round ((length - 8.0f) / 2.0f);
    g.setColour (juce::Colour (0x33ffffff));
    for (int i = 0; i < 3; ++i)
    {
        const float along = m + 4.0f * static_cast<float> (i);
        if (vertical)
            g.fillRect (juce::Rectangle<float> (body.getX() + breadth * 0.25f, along, breadth * 0.5f, 1.0f));
        else
            g.fillRect (juce::Rectangle<float> (along, body.getY() + breadth * 0.25f, 1.0f, breadth * 0.5f));
    }
}
} // namespace ui
