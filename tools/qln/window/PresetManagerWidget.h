#pragma once

#include "tools/qln/model/QlnPreferences.h"
#include "ui/gadget/GadgetButton.h"
#include "ui/gui/BoundProperty.h"
#include "ui/widgets/DarkTextEditor.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace qln
{
/** Shows the name of the user preset file, without ".txt". */
class PresetManagerCurrentLabel : public juce::Component
{
public:
    explicit PresetManagerCurrentLabel (QlnPreferences preferences);

    void setEnabled (bool shouldBeEnabled);
    juce::String getShownName() const;

    void paint (juce::Graphics& g) override;

private:
    QlnPreferences preferences;
    gui::BoundProperty<juce::var> userPresetFile; // the preferences', whose name the label shows
    bool enabled = true;
};

/** The "New Preset" window: a name and Create or Cancel. */
class PresetManagerDialogNew : public juce::DocumentWindow
{
public:
    struct Content : juce::Component
    {
        Content();
        void paint (juce::Graphics& g) override;
        void resized() override;

        DarkTextEditor nameEditor;
        GadgetButton createButton, cancelButton;
        std::function<void (juce::String)> onCreate;
        std::function<void()> onCancel;
    };

    PresetManagerDialogNew();
    void closeButtonPressed() override;

    Content& getContent() { return content; }

private:
    Content content;
};

/** The presets drawer: factory or user preset, load, create and edit the
    user preset. Works on the preferences tree; what needs a file or a
    further window (the chooser, the "New Preset" dialog, the preset files)
    goes to the tool through the callbacks it sets. */
class PresetManagerWidget : public juce::Component,
                            private juce::ValueTree::Listener
{
public:
    explicit PresetManagerWidget (QlnPreferences preferences);
    ~PresetManagerWidget() override;

    /** "Create New": a new "New Preset" dialog. */
    std::function<void()> onNewPreset;
    /** A preset of that name made, from the dialog. */
    std::function<void (const juce::String& name)> onCreatePreset;
    /** "Load Preset": a preset file picked. */
    std::function<void()> onLoadPreset;
    /** "Edit...": the user preset opened in the desktop's editor. */
    std::function<void()> onEditPreset;

    void syncFromPreferences();
    void showDialogNew();
    void createNewPreset (const juce::String& name);
    void editPreset();
    void loadPreset();

    GadgetButton& getFactoryButton() { return factoryButton; }
    GadgetButton& getCustomButton() { return customButton; }
    GadgetButton& getLoadButton() { return loadButton; }
    GadgetButton& getCreateButton() { return createButton; }
    PresetManagerCurrentLabel& getCurrentLabel() { return currentLabel; }

    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;

    QlnPreferences preferences;
    juce::ValueTree listened; // listeners live on a handle, so the window keeps its own
    GadgetButton factoryButton, customButton, loadButton, createButton, editButton;
    PresetManagerCurrentLabel currentLabel;
};
} // namespace qln
