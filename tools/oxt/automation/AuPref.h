#pragma once

#include "tools/oxt/automation/AuMod.h"
#include "ui/widgets/CheckBox.h"
#include "ui/widgets/Combo.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>

namespace oxt
{
class IOxtPreferences;
}

namespace oxt::au::pref
{
/** One row of the "Automation Tabs" panel: show, controller, colour preset
    and a label of up to three characters. */
class AuTabPanel : public juce::Component
{
public:
    AuTabPanel (int row, IOxtPreferences& tools);

    void loadValues (const AuMod::AuLaneConfig& config);
    void clearValues();

    /** The row as a configuration with id 0: controller -1 when none is
        picked; the colours from the picked preset's name. */
    AuMod::AuLaneConfig toLaneConfig() const;

    ui::CheckBox& getShowButton() { return showButton; }
    ui::Combo& getControllerMenu() { return controllerMenu; }
    ui::Combo& getColorMenu() { return colorMenu; }
    juce::TextEditor& getLabelEditor() { return labelEditor; }

    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    int row = 0;
    IOxtPreferences& tools;
    ui::CheckBox showButton;
    ui::Combo controllerMenu;
    ui::Combo colorMenu;
    juce::TextEditor labelEditor;
};

/** The "Automation Tabs" panel of the configuration window: twelve rows, a
    "Load Defaults" button, and the save that hands the rows to the module. */
class AuPref : public juce::Component
{
public:
    explicit AuPref (IOxtPreferences& tools);

    /** Row i shows configuration i of the module; the others are cleared. */
    void loadCurrentValues();
    /** Row i shows default i; the others are cleared. Nothing is saved. */
    void loadDefaultValues();
    /** Every row, cleared ones included, becomes configuration row + 1 of
        the module, which then writes the preferences file. */
    void savePreferences();

    AuTabPanel& getRow (int i) { return *rows[static_cast<size_t> (i)]; }
    juce::TextButton& getLoadDefaultsButton() { return loadDefaultsButton; }

    void paint (juce::Graphics& g) override;
    void resized() override;

    static constexpr int rowCount = AuMod::maxTabs;

private:
    void fillRows (const std::vector<AuMod::AuLaneConfig>& configs);

    juce::Rectangle<int> groupBounds() const;

    IOxtPreferences& tools;
    std::array<std::unique_ptr<AuTabPanel>, rowCount> rows;
    juce::TextButton loadDefaultsButton { "Load Defaults" };
};
} // namespace oxt::au::pref
