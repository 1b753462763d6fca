/*
 * Flips a two-state tab and paints its frame, then hands the content area to the subclass.
 */
#include "ui/gui/Tab.h"

#include "ui/gfx/Shapes.h"

namespace gui
{
Tab::Tab() = default;

void Tab::toggleState()
{
    if (state == off)
        state = on;
    else if (state == on)
        state = off;
    else
        return;
    // The new state is stored before this call, so an override that asks getState sees it too.
    stateChanged (state);
}

void Tab::paint (juce::Graphics& g)
{
    auto r = getLocalBounds().toFloat();
    g.setColour (tabColour);
    gfx::fillRoundedRect (g, r, 5.0f, false, false, true, true);
    g.setColour (juce::Colour (0x66000000));
    gfx::drawRoundedRect (g, r, 5.0f, 1.0f, false, false, true, true);

    // The subclass gets a copy by reference and may trim it freely. While on, it is shifted by one
    // pixel, not shrunk.
    auto content = r;
    if (state == on)
    {
        g.setColour (juce::Colour (0x66ffffff));
        gfx::fillRoundedRect (g, { r.getX() + 2.0f, r.getY() + 2.0f, juce::jmax (r.getWidth() - 4.0f, 0.0f), juce::jmax (r.getHeight() - 4.0f, 0.0f) }, 5.0f, false, false, true, true);
        content = r.translated (1.0f, 1.0f);
    }
    paintTabContent (g, content);
}
} // namespace gui
