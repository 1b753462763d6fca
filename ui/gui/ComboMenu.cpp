/*
 * Draws a rounded grey panel with a black outline and stacks the combo's option rows inside it at
 * full width.
 */
#include "ui/gui/ComboMenu.h"

#include "ui/gfx/Shapes.h"
#include "ui/gui/ComboOption.h"
#include "ui/gui/ICombo.h"

namespace gui
{
ComboMenu::ComboMenu (ICombo* combo_)
    : combo (combo_)
{
    // Calls resized at once, which already asks the combo for its options, so combo must be set
    // before this line.
    setSize (200, 200);
}

void ComboMenu::paint (juce::Graphics& g)
{
    const auto bounds = getLocalBounds().toFloat();
    g.setColour (juce::Colour (0xff666666));
    gfx::fillRoundedRect (g, bounds, 2.0f, true, true, true, true);
    g.setColour (juce::Colour (0xff000000));
    gfx::drawRoundedRect (g, bounds, 2.0f, 1.0f, true, true, true, true);
}

void ComboMenu::resized()
{
    if (combo == nullptr)
        return;
    // Row i starts at i * rowHeight: at 20 px the third row lies at y = 40.
    int i = 0;
    for (auto& option : combo->getOptions())
        option->setBounds (0, i++ * rowHeight, getWidth(), rowHeight);
}
} // namespace gui
