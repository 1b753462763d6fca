/*
 * Draws a box in one of three states and turns a press into a request to the owner. Nothing here
 * changes the state: the box looks the same until the owner calls setState and it is repainted.
 */
#include "ui/widgets/CheckBox.h"

namespace ui
{
void CheckBox::simulateClick()
{
    // The owner may delete the box from its callback: run a copy.
    if (auto callback = onStateChange)
        callback (state == checked ? unchecked : checked);
}

void CheckBox::mouseDown (const juce::MouseEvent&)
{
    simulateClick();
}

void CheckBox::paint (juce::Graphics& g)
{
    const float w = static_cast<float> (getWidth());
    const float h = static_cast<float> (getHeight());
    const auto bounds = getLocalBounds().toFloat();

    g.setColour (juce::Colours::white);
    g.fillRoundedRectangle (bounds, 3.0f);
    g.setColour (markColour);
    g.drawRoundedRectangle (bounds, 3.0f, 1.0f);

    if (state == checked)
    {
        // In a 20 by 20 box the tick runs from (5, 10) through (9, 14) to (15, 6).
        juce::Path tick;
        tick.startNewSubPath (0.25f * w, 0.5f * h);
        tick.lineTo (0.45f * w, 0.7f * h);
        tick.lineTo (0.75f * w, 0.3f * h);
        g.strokePath (tick, juce::PathStrokeType (2.0f));
    }
    else if (state == mixed)
    {
        const float y = static_cast<float> (getHeight() / 2);
        g.drawLine (2.0f, y, w - 2.0f, y, 2.0f);
    }
}
} // namespace ui
