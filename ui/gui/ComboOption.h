#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace gui
{
class ICombo;

/** One row of the simple combo's list: its text on grey, light grey under
    the mouse; a press selects it and closes the list. */
class ComboOption : public juce::Component
{
public:
    ComboOption (juce::String id, juce::String text, ICombo* combo, juce::Colour background, juce::Colour textColour, juce::Colour hoverBackground, juce::Colour hoverTextColour);

    const juce::String& getId() const { return id; }
    const juce::String& getText() const { return text; }
    bool isHovered() const { return hovered; }

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics& g) override;

private:
    juce::String id;
    juce::String text;
    ICombo* combo;
    juce::Colour background;
    juce::Colour textColour;
    juce::Colour hoverBackground;
    juce::Colour hoverTextColour;
    bool hovered = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ComboOption)
};
} // namespace gui
