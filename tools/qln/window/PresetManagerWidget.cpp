/*
 * Draws the preset drawer's controls and the small window that asks for a new preset's name. The
 * preferences tree is the shared state: a toggle writes the mode there, and syncFromPreferences
 * sets the controls from it, also when the mode is changed elsewhere. Loading, creating and
 * editing are left to callbacks, which are skipped when unset.
 */
#include "tools/qln/window/PresetManagerWidget.h"

#include "tools/qln/window/QlnConstants.h"
#include "ui/gfx/FontStyle.h"

namespace qln
{
// Members are initialised in declaration order, and userPresetFile takes its tree from
// preferences, so preferences must be declared first. A new path in the tree repaints the label.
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

// Only the part from the last dot on is cut: "/p/solo.qln-preset.txt" shows as "solo.qln-preset".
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
    // Setting the size comes last because it triggers resized(), which places the three controls.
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
    // The content is a member, so the window must not own and delete it; true fits the window to
    // the content's 400 by 200.
    setContentNonOwned (&content, true);
    setResizable (false, false);
}

// The title bar's close button takes the same way out as Cancel; the window does not hide or
// delete itself.
void PresetManagerDialogNew::closeButtonPressed()
{
    if (content.onCancel)
        content.onCancel();
}

//==============================================================================
PresetManagerWidget::PresetManagerWidget (QlnPreferences prefs)
    : preferences (prefs), currentLabel (prefs)
{
    factoryButton.text = "Factory Preset";
    customButton.text = "Custom Preset";
    loadButton.text = "Load Preset";
    createButton.text = "Create New";
    editButton.text = "Edit...";
    factoryButton.setRoundBorders (true, false, false, true);
    customButton.setRoundBorders (false, true, true, false);
    factoryButton.type = customButton.type = GadgetButton::toggle;
    // ValueTree reports no change when the value stays the same, so the direct sync also covers a
    // click on the mode already stored.
    factoryButton.onClick = [this] { preferences.setPresetMode ("Factory"); syncFromPreferences(); };
    customButton.onClick = [this] { preferences.setPresetMode ("User"); syncFromPreferences(); };
    loadButton.onClick = [this] { loadPreset(); };
    createButton.onClick = [this] { showDialogNew(); };
    editButton.onClick = [this] { editPreset(); };
    for (auto* b : { &factoryButton, &customButton, &loadButton, &createButton, &editButton })
        addAndMakeVisible (b);
    addAndMakeVisible (currentLabel);

    syncFromPreferences();
    // JUCE ties a listener to the ValueTree object it was added to, not to the shared data, so the
    // tree is kept in a member: a temporary from getTree() would take the registration with it.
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
    // Changes in child trees arrive here as well, hence the test for the tree itself; a new file
    // path is left to the label's own watcher.
    if (tree == listened && property == ids::presetMode)
        syncFromPreferences();
}

void PresetManagerWidget::loadPreset()
{
    if (onLoadPreset)
        onLoadPreset();
}

void PresetManagerWidget::showDialogNew()
{
    if (onNewPreset)
        onNewPreset();
}

void PresetManagerWidget::createNewPreset (const juce::String& name)
{
    if (onCreatePreset)
        onCreatePreset (name);
}

void PresetManagerWidget::editPreset()
{
    if (onEditPreset)
        onEditPreset();
}

void PresetManagerWidget::paint (juce::Graphics& g)
{
    g.setColour (QlnConstants::kColorCream);
    gfx::setFont (g, gfx::FontStyle::PanelText);
    g.drawText ("MANAGE PRESETS", 10, 10, getWidth() - 20, 20, juce::Justification::centredLeft);
}

void PresetManagerWidget::resized()
{
    // The right edge is e + 10. At width 300, e is 280: the toggles meet at 150 and end at 290, as
    // do the label and the edit button.
    const int e = getWidth() - 20;
    factoryButton.setBounds (10, 40, e / 2, 40);
    customButton.setBounds (e / 2 + 10, 40, e / 2, 40);
    loadButton.setBounds (10, 100, 80, 40);
    currentLabel.setBounds (e - 110, 100, 120, 40);
    createButton.setBounds (10, 160, 80, 40);
    editButton.setBounds (e - 50, 160, 60, 20);
}
} // namespace qln
