#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace gui
{
class ICombo;

/** The simple combo's list window: the option rows stacked, 20 px each. It
    lives as long as its combo and is only put on and taken off the desktop. */
class ComboMenu : public juce::Component
{
public:
    explicit ComboMenu (ICombo* combo);

    int getRowHeight() const { return rowHeight; }

    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    ICombo* combo;
    int rowHeight = 20;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ComboMenu)
};
} // namespace gui
