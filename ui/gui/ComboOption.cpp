/*
 * Draws one selectable row and reports a press on it to its combo. The enter and exit handlers
 * only flip the hover flag and repaint, and paint picks one of two colour pairs by that flag.
 */
#include "ui/gui/ComboOption.h"

#include "ui/gui/ICombo.h"

namespace gui
{
ComboOption::ComboOption (juce::String id_, juce::String text_, ICombo* combo_, juce::Colour background_, juce::Colour textColour_, juce::Colour hoverBackground_, juce::Colour hoverTextColour_)
    : id (std::move (id_)), text (std::move (text_)), combo (combo_), background (background_), textColour (textColour_), hoverBackground (hoverBackground_), hoverTextColour (hoverTextColour_)
{
}

void ComboOption::mouseEnter (const juce::MouseEvent&)
{
    hovered = true;
    repaint();
}

void ComboOption::mouseExit (const juce::MouseEvent&)
{
    hovered = false;
    repaint();
}

void ComboOption::mouseDown (const juce::MouseEvent&)
{
    // Without a combo the row still lights up under the mouse but cannot be chosen.
    if (combo == nullptr)
        return;

    // The owner's onChange may destroy the combo, and this row with it.
    const juce::Component::SafePointer<ComboOption> self (this);
    auto* owner = combo;
    // The id is passed by value, so the combo's copy stays valid even if this row is deleted
    // during the call.
    owner->setSelectedId (id);
    if (self != nullptr)
        owner->closePopUp();
}

void ComboOption::paint (juce::Graphics& g)
{
    const int w = getWidth();
    const int h = getHeight();
    g.setColour (hovered ? hoverBackground : background);
    // A 2 px margin stays unpainted and lets the parent show through as a border; a 20 px row gets
    // a 16 px fill.
    g.fillRect (2, 2, juce::jmax (w - 4, 0), juce::jmax (h - 4, 0));
    g.setColour (hovered ? hoverTextColour : textColour);
    g.drawText (text, juce::Rectangle<int> (4, 4, juce::jmax (w - 8, 0), juce::jmax (h - 8, 0)), juce::Justification::centredLeft, false);
}
} // namespace gui
