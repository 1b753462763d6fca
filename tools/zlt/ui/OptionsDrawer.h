#pragma once

#include "tools/zlt/model/State.h"
#include "tools/zlt/payload/SnapSettings.h"
#include "ui/gadget/GadgetButton.h"
#include "ui/gui/Combo.h"

#include <functional>

namespace zlt
{
/** The import quantize drop-down: "Off" and the note values 1 to 1/32, each
    id the value's length at 1024 ticks to a whole note. Message thread. */
class ComboResolution : public gui::Combo
{
public:
    explicit ComboResolution (std::function<void (SnapSettings)> onChange);

    /** Selects the entry of the setting (reported as a change when the
        selection moves). A SixtyFourth selects "16", which no entry shows. */
    void syncFrom (const SnapSettings& settings);

    /** The id of a setting: "off" when disabled, else its length in ticks. */
    static juce::String idFor (const SnapSettings& settings);

private:
    void selectionMade (const juce::String& id);

    SnapSettings shown;
    std::function<void (SnapSettings)> changed;
};

/** The quantize choice: always without a tuplet; a tuplet handed in is
    dropped and the loss reported, so the stored text loses it too. */
class SnapSettingsWidget : public juce::Component
{
public:
    SnapSettingsWidget (SnapSettings initial, std::function<void (SnapSettings)> onChange);

    void syncFrom (SnapSettings settings);
    const SnapSettings& getSettings() const { return settings; }
    ComboResolution& getCombo() { return combo; }

    void resized() override { combo.setBounds (getLocalBounds()); }

private:
    SnapSettings settings;
    std::function<void (SnapSettings)> onChange;
    ComboResolution combo;
};

/** The right-hand drawer: "Include CC Automation" and the import quantize
    choice, both written to and followed from the state tree. */
class OptionsDrawer : public juce::Component,
                      private juce::ValueTree::Listener
{
public:
    explicit OptionsDrawer (State state);
    ~OptionsDrawer() override;

    GadgetButton& getAutomationButton() { return automationButton; }
    SnapSettingsWidget& getSnapSettingsWidget() { return snapWidget; }

    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;

    State state;
    juce::ValueTree tree;
    GadgetButton automationButton;
    SnapSettingsWidget snapWidget;
};
} // namespace zlt
