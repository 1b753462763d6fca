#pragma once

#include "ui/gui/ComboMenu.h"
#include "ui/gui/ComboOption.h"
#include "ui/gui/ICombo.h"

#include <juce_data_structures/juce_data_structures.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

namespace gui
{
/** The older drop-down list: a dark rounded box with the selected option's
    text and a white arrow. A press opens the options in a borderless window
    just below the box; a press on an option selects it, reports it and
    closes the list. Nothing else closes the list. Message thread only. */
class Combo : public ICombo,
              public juce::Component,
              public juce::Value::Listener
{
public:
    Combo();
    ~Combo() override;

    /** Called with the id on every setSelectedId, changed or not. */
    std::function<void (juce::String)> onChange;

    /** Appends an option; no duplicate check, no repaint. */
    void addOption (juce::String id, juce::String text);

    /** Stores the id and calls onChange with it; does not repaint. */
    void setSelectedId (juce::String id) override;

    /** The selected option's id, or the empty string when none matches. */
    juce::String getSelectedId();

    /** The first option with the selected id, or none. */
    ComboOption* getSelectedOption();

    std::vector<std::unique_ptr<ComboOption>>& getOptions() override;

    /** The box's background; no repaint. */
    void setBgColor (juce::Colour colour);

    /** Puts the list window on the desktop just below the box. */
    void showPopUp();

    /** Takes the list window off the desktop, when it is on it. */
    void closePopUp() override;

    /** The selection, for owners that share or observe it. */
    juce::Value& getSelectedValue() { return selected; }

    /** The list window (on the desktop while open). */
    ComboMenu& getMenu() { return menu; }

    void paint (juce::Graphics& g) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void valueChanged (juce::Value& value) override;

private:
    std::vector<std::unique_ptr<ComboOption>> options;
    juce::Value selected;
    ComboMenu menu;
    juce::Colour background { 0xff666666 };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Combo)
};
} // namespace gui
