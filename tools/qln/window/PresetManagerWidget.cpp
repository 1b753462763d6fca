#include "tools/qln/window/PresetManagerWidget.h"

#include "tools/qln/window/QlnConstants.h"
#include "ui/gfx/FontStyle.h"

namespace qln
{
PresetManagerCurrentLabel::PresetManagerCurrentLabel (QlnPreferences p)
    : preferences (std::move (p)),
      userPresetFile (preferences.getTree(), ids::userPresetFile, {}, [this] (const juce::var&) { repaint(); })
{
}

void PresetManagerCurrentLabel::setEnabled (bool shouldBeEnabled)
{
    enabled = shouldBeEnabled;
    repaint();
}

juce::String PresetManagerCurrentLabel::getShownName() const
{
    const auto path = preferences.getUserPresetFile().value_or ("");
    if (path.isEmpty())
        return {};
    // The file's name less its extension, from the path as it is stored.
    return path.fromLastOccurrenceOf ("/", false, false).upToLastOccurrenceOf (".", false, false);
}

void PresetManagerCurrentLabel::paint (juce::Graphics& g)
{
    const auto border = enabled ? juce::Colour (0xff111111) : juce::Colour (0xff111111).brighter (0.2f);
    g.fillAll (enabled ? juce::Colours::white : juce::Colours::white.darker (0.6f));
    g.setColour (border);
    g.drawRect (getLocalBounds(), 1);
    gfx::setFont (g, gfx::FontStyle::PanelCaption);
    g.drawText (getShownName(), getLocalBounds().reduced (3), juce::Justification::centredRight);
}

//==============================================================================
PresetManagerDialogNew::Content::Content()
{
    nameEditor.setText ("user-preset-1", false);
    createButton.text = "Create";
    cancelButton.text = "Cancel";
    createButton.onClick = [this]
    {
        if (onCreate)
            onCreate (nameEditor.getText());
    };
    cancelButton.onClick = [this]
    {
        if (onCancel)
            onCancel();
    };
    addAndMakeVisible (nameEditor);
    addAndMakeVisible (createButton);
    addAndMakeVisible (cancelButton);
    setSize (400, 200);
}

void PresetManagerDialogNew::Content::paint (juce::Graphics& g)
{
    g.fillAll (QlnConstants::kMainColorDark);
    g.setColour (QlnConstants::kOverlayColor);
    gfx::setFont (g, gfx::FontStyle::PanelText);
    g.drawText ("NEW PRESET", 10, 20, 200, 20, juce::Justification::centredLeft);
}

void PresetManagerDialogNew::Content::resized()
{
    const int w = getWidth();
    const int h = getHeight();
    nameEditor.setBounds (10, 50, w - 20, 20);
    cancelButton.setBounds (10, h - 50, 80, 40);
    createButton.setBounds (w - 20 - 150, h - 50, 160, 40);
}

PresetManagerDialogNew::PresetManagerDialogNew()
    : juce::DocumentWindow ("New Preset", juce::Colours::lightgrey, juce::DocumentWindow::allButtons, true)
{
    setUsingNativeTitleBar (true);
    setContentNonOwned (&content, true);
    setResizable (false, false);
}

void PresetManagerDialogNew::closeButtonPressed()
{
    if (content.onCancel)
        content.onCancel();
}

//==============================================================================
PresetManagerWidget::PresetManagerWidget (PresetHost& h, QlnPreferences prefs)
    : host (h), preferences (prefs), currentLabel (prefs)
{
    factoryButton.text = "Factory Preset";
    customButton.text = "Custom Preset";
    loadButton.text = "Load Preset";
    createButton.text = "Create New";
    editButton.text = "Edit...";
    factoryButton.setRoundBorders (true, false, false, true);
    customButton.setRoundBorders (false, true, true, false);
    factoryButton.type = customButton.type = GadgetButton::toggle;
    factoryButton.onClick = [this] { preferences.setPresetMode ("Factory"); syncFromPreferences(); };
    customButton.onClick = [this] { preferences.setPresetMode ("User"); syncFromPreferences(); };
    loadButton.onClick = [this] { loadPreset(); };
    createButton.onClick = [this] { showDialogNew(); };
    editButton.onClick = [this] { editPreset(); };
    for (auto* b : { &factoryButton, &customButton, &loadButton, &createButton, &editButton })
        addAndMakeVisible (b);
    addAndMakeVisible (currentLabel);

    chooseFile = [this] (const juce::String& title, const juce::String& start, const juce::String& pattern, std::function<void (const juce::String&)> picked)
    {
        host.launchPresetChooser (title, start, pattern, std::move (picked));
    };
    syncFromPreferences();
    listened = preferences.getTree();
    listened.addListener (this);
}

PresetManagerWidget::~PresetManagerWidget() { listened.removeListener (this); }

void PresetManagerWidget::syncFromPreferences()
{
    const bool factory = ! preferences.usesUserPreset();
    factoryButton.setPressed (factory);
    customButton.setPressed (! factory);
    for (auto* b : { &loadButton, &createButton, &editButton })
    {
        b->active = ! factory;
        b->repaint();
    }
    currentLabel.setEnabled (! factory);
    repaint();
}

void PresetManagerWidget::valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property)
{
    if (tree == listened && property == ids::presetMode)
        syncFromPreferences();
}

juce::String PresetManagerWidget::getOrCreatePresetsFolder() { return host.getOrCreatePresetsFolder(); }

juce::String PresetManagerWidget::getPresetFileExtension() const { return host.getPresetFileExtension(); }

void PresetManagerWidget::alert (const juce::String& text) { host.showPresetAlert (text, this); }

void PresetManagerWidget::open (const juce::String& path) { host.openPresetFile (path); }

void PresetManagerWidget::loadPreset()
{
    chooseFile ("Select preset file folder...", getOrCreatePresetsFolder(), "*.txt", [this] (const juce::String& picked)
                {
        if (host.isFile (picked))
            preferences.setUserPresetFile (picked); });
}

void PresetManagerWidget::showDialogNew()
{
    auto dialog = std::make_unique<PresetManagerDialogNew>();
    auto& content = dialog->getContent();
    content.onCreate = [this] (juce::String name) { createNewPreset (name); };
    content.onCancel = [this] { host.closeNewPresetDialog(); };
    host.showNewPresetDialog (std::move (dialog));
}

void PresetManagerWidget::createNewPreset (juce::String name)
{
    // The name is the user's: it may only name a file inside "Presets".
    const auto legal = host.legalFileName (name.trim());
    if (legal.isEmpty() || legal != name.trim() || legal.startsWithChar ('.'))
        return alert ("Please choose a name made of letters, digits, spaces, dashes or underscores.");

    const auto fileName = legal + getPresetFileExtension();
    if (host.presetExists (fileName))
        return alert ("File already exists. Please choose another name.");
    const auto created = host.createPresetFile (fileName, newPresetText ? newPresetText() : juce::String());
    if (! created)
        return alert ("Could not create preset file.");
    preferences.setUserPresetFile (created.get());
    host.closeNewPresetDialog();
    open (created.get());
}

void PresetManagerWidget::editPreset()
{
    const auto path = preferences.getUserPresetFile().value_or ("");
    if (host.isFile (path))
        return open (path);
    alert ("Could not find the file on disk. Please create a new one or load it again.");
}

void PresetManagerWidget::paint (juce::Graphics& g)
{
    g.setColour (QlnConstants::kColorCream);
    gfx::setFont (g, gfx::FontStyle::PanelText);
    g.drawText ("MANAGE PRESETS", 10, 10, getWidth() - 20, 20, juce::Justification::centredLeft);
}

void PresetManagerWidget::resized()
{
    const int e = getWidth() - 20;
    factoryButton.setBounds (10, 40, e / 2, 40);
    customButton.setBounds (e / 2 + 10, 40, e / 2, 40);
    loadButton.setBounds (10, 100, 80, 40);
    currentLabel.setBounds (e - 110, 100, 120, 40);
    createButton.setBounds (10, 160, 80, 40);
    editButton.setBounds (e - 50, 160, 60, 20);
}
} // namespace qln
