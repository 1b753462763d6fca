/*
 * Paints a pink background with a one-pixel black frame around it.
 */
#include "ui/gui/ExpandedWindow.h"

namespace gui
{
void ExpandedWindow::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::pink);
    g.setColour (juce::Colours::black);
    g.drawRect (getLocalBounds(), 1);
}
} // namespace gui
