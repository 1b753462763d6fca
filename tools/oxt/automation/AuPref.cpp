/*
 * Shows the lane configurations as editable rows and turns the rows back into configurations.
 * Loading fills the rows by index, from the module's list or from its defaults, and clears the
 * rows past the list's end. Edits then live in the widgets alone until savePreferences replaces
 * the module's list with one configuration per row and has it saved. A configuration holds a
 * zero-based controller number and a preset name, while the menus work with one-based controller
 * ids and preset ids, so loadValues and toLaneConfig must stay exact inverses.
 */
#include "tools/oxt/automation/AuPref.h"

#include "engine/action/AppInfo.h"
#include "music/MidiUtils.h"
#include "tools/oxt/iface/IOxtPreferences.h"
#include "ui/gfx/FontStyle.h"

namespace oxt::au::pref
{
namespace
{
    const juce::Colour background { 0xfff0f0f0 };
    // Rows are 20 px high, so this leaves 20 px between them. groupBounds and resized both depend
    // on it.
    constexpr int rowPitch = 40;

    // "CC#", "Color" and "Label" end 10 px before the widget they name.
    void drawCaption (juce::Graphics& g, const juce::String& text, int widgetX, int y)
    {
        // For the controller menu at x 106 the caption's box runs from 56 to 96.
        g.drawText (text, widgetX - 10 - 40, y, 40, 20, juce::Justification::centredRight, false);
    }
} // namespace

AuTabPanel::AuTabPanel (int rowNumber, IOxtPreferences& t) : row (rowNumber), tools (t)
{
    showButton.onStateChange = [this] (ui::CheckBox::State state)
    {
        showButton.setState (state);
        showButton.repaint();
    };
    // Menu ids are the controller number plus one: controller 0 has id "1". toLaneConfig takes the
    // one off again.
    for (const auto& [number, text] : utils::midi::getMidiControlNums())
        controllerMenu.addItem (juce::String (number + 1), text);
    for (const auto& [id, preset] : AuMod::getColorPresets())
        colorMenu.addItem (juce::String (id), preset.name);
    // A pick stays in its menu; nothing reaches the module until toLaneConfig reads it during a
    // save.
    controllerMenu.onChange = [this] (juce::String id) { controllerMenu.setSelectedIdLocally (id); };
    colorMenu.onChange = [this] (juce::String id) { colorMenu.setSelectedIdLocally (id); };
    labelEditor.setInputRestrictions (3);
    labelEditor.setColour (juce::TextEditor::textColourId, juce::Colour (0xff333333));

    addAndMakeVisible (showButton);
    addAndMakeVisible (controllerMenu);
    addAndMakeVisible (colorMenu);
    addAndMakeVisible (labelEditor);
    clearValues();
}

void AuTabPanel::loadValues (const AuMod::AuLaneConfig& config)
{
    showButton.setState (config.show ? ui::CheckBox::checked : ui::CheckBox::unchecked);
    // Controller 7 selects id "8"; -1 selects the empty id, which shows no choice.
    controllerMenu.setSelectedIdLocally (config.controller == -1 ? juce::String() : juce::String (config.controller + 1));
    if (const auto id = AuMod::getColorPresetId (config.colorPreset); id >= 0)
        colorMenu.setSelectedIdLocally (juce::String (id));
    // The false keeps the editor from sending a change notification for text set by the program.
    labelEditor.setText (config.label, false);
    repaint();
}

void AuTabPanel::clearValues()
{
    showButton.setState (ui::CheckBox::unchecked);
    controllerMenu.setSelectedIdLocally ({});
    colorMenu.setSelectedIdLocally ({});
    labelEditor.setText ({}, false);
    repaint();
}

AuMod::AuLaneConfig AuTabPanel::toLaneConfig() const
{
    AuMod::AuLaneConfig config;
    config.show = showButton.getState() == ui::CheckBox::checked;
    const auto& controller = controllerMenu.getSelectedId();
    // Id "8" gives controller 7 and an empty id gives -1. The cast to int8 holds numbers up to
    // 127, so menu ids must not go above 128.
    config.controller = static_cast<juce::int8> (controller.isEmpty() ? -1 : controller.getIntValue() - 1);
    config.label = labelEditor.getText();

    // The menu knows presets by id but a configuration takes the name. With no pick, or an id not
    // in the preset map, the name stays empty.
    juce::String presetName;
    if (const auto& colour = colorMenu.getSelectedId(); colour.isNotEmpty())
        if (const auto found = AuMod::getColorPresets().find (colour.getIntValue()); found != AuMod::getColorPresets().end())
            presetName = found->second.name;
    config.setColorPreset (presetName);
    return config;
}

void AuTabPanel::paint (juce::Graphics& g)
{
    // Same formula as in resized, which keeps the captions level with the widgets. AuPref makes
    // its rows 20 px high, so y is 0 there.
    const auto y = juce::roundToInt ((getHeight() - 20) / 2.0);
    g.setColour (juce::Colours::black);
    g.setFont (gfx::getFontOfHeight (gfx::FontStyle::Body, 13.0f));
    // This box spans 54 to 94 and nearly covers that of the "CC#" caption; the two texts stay
    // apart because one is left-aligned and the other right-aligned.
    g.drawText (juce::String (row + 1), 54, y, 40, 20, juce::Justification::centredLeft, false);
    drawCaption (g, "CC#", 106, y);
    drawCaption (g, "Color", 293, y);
    drawCaption (g, "Label", 460, y);
}

void AuTabPanel::resized()
{
    // The x positions 106, 293 and 460 are repeated in paint for the captions, so a widget and its
    // caption have to be moved together.
    const auto y = juce::roundToInt ((getHeight() - 20) / 2.0);
    showButton.setBounds (34, y, 20, 20);
    controllerMenu.setBounds (106, y, 125, 20);
    colorMenu.setBounds (293, y, 112, 20);
    labelEditor.setBounds (460, y, 40, 20);
}

AuPref::AuPref (IOxtPreferences& t) : tools (t)
{
    for (int i = 0; i < rowCount; ++i)
    {
        rows[static_cast<size_t> (i)] = std::make_unique<AuTabPanel> (i, tools);
        addAndMakeVisible (*rows[static_cast<size_t> (i)]);
    }
    loadDefaultsButton.onClick = [this] { loadDefaultValues(); };
    addAndMakeVisible (loadDefaultsButton);
}

// With three configurations, rows 0 to 2 are loaded and the others cleared; configurations beyond
// rowCount are not shown.
void AuPref::fillRows (const std::vector<AuMod::AuLaneConfig>& configs)
{
    for (size_t i = 0; i < rows.size(); ++i)
        if (i < configs.size())
            rows[i]->loadValues (configs[i]);
        else
            rows[i]->clearValues();
}

void AuPref::loadCurrentValues() { fillRows (tools.getAuMod().getLaneConfigs()); }

void AuPref::loadDefaultValues() { fillRows (AuMod::getDefaults()); }

void AuPref::savePreferences()
{
    auto& module = tools.getAuMod();
    // The rows are appended below, so the old list has to go first or each save would add another
    // set behind it.
    module.clearLaneConfigs();
    for (size_t i = 0; i < rows.size(); ++i)
    {
        auto config = rows[i]->toLaneConfig();
        // toLaneConfig leaves the id at 0, as a row does not hand out its number; ids here start
        // at 1.
        config.id = static_cast<int> (i) + 1;
        module.addLaneConfig (config);
    }
    module.savePref();
}

// The 60 px beyond the rows are 20 above the first row and 40 at the bottom for the button. Twelve
// rows give a height of 540, so the frame runs from y 60 to 600.
juce::Rectangle<int> AuPref::groupBounds() const { return { 20, 60, 560, rowCount * rowPitch + 60 }; }

void AuPref::paint (juce::Graphics& g)
{
    g.fillAll (background);
    g.setColour (juce::Colours::black);
    g.setFont (gfx::getFontOfHeight (gfx::FontStyle::Body, 14.0f));
    g.drawText (appInfo::getAppName() + " | Preferences", 20, 20, 220, 20, juce::Justification::centredLeft, false);

    g.setColour (juce::Colour (0xffdcdcdc));
    g.drawRect (groupBounds(), 1);
    // The label's box, y 50 to 70, straddles the frame's top edge at 60. Filling it with the
    // background cuts a gap in the line for the title, so this must come after drawRect.
    const juce::Rectangle<int> groupLabel (40, 50, 120, 20);
    g.setColour (background);
    g.fillRect (groupLabel);
    g.setColour (juce::Colours::black);
    g.drawText ("Automation Tabs", groupLabel, juce::Justification::centredLeft, false);
}

void AuPref::resized()
{
    const auto group = groupBounds();
    // Row i starts at y 80 + 40 * i: with twelve rows the last one ends at 540, and the button
    // below covers 560 to 590.
    for (int i = 0; i < rowCount; ++i)
        rows[static_cast<size_t> (i)]->setBounds (group.getX(), group.getY() + 20 + i * rowPitch, group.getWidth(), 20);
    loadDefaultsButton.setBounds (group.getX() + 10, group.getBottom() - 40, 110, 30);
}
} // namespace oxt::au::pref
