#pragma once

#include "tools/qln/model/QlnPreferences.h"
#include "tools/qln/window/PresetHost.h"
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
    user preset. Works on the preferences tree; the tool writes the preset
    files and owns the windows the drawer opens. */
class PresetManagerWidget : public juce::Component,
                            private juce::ValueTree::Listener
{
public:
    /** Asks the user for an existing file, without blocking; calls back
        with the path picked (never when the user cancels). */
    using FileChooserFn = std::function<void (const juce::String& title, const juce::String& startFolder, const juce::String& pattern,
                                              std::function<void (const juce::String& path)> picked)>;

    PresetManagerWidget (PresetHost& host, QlnPreferences preferences);
    ~PresetManagerWidget() override;

    /** The text a new preset starts with. */
    std::function<juce::String()> newPresetText;
    /** The platform's native chooser, launched by the tool, unless a test
        hands in its own. */
    FileChooserFn chooseFile;

    void syncFromPreferences();
    /** Asks the tool to show a new "New Preset" dialog. */
    void showDialogNew();
    /** Checks the name and asks the tool to write the preset. */
    void createNewPreset (juce::String name);
    /** Both answered by the tool. */
    juce::String getOrCreatePresetsFolder();
    juce::String getPresetFileExtension() const;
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
    void alert (const juce::String& text);
    void open (const juce::String& path);

    PresetHost& host;
    QlnPreferences preferences;
    juce::ValueTree listened; // listeners live on a handle, so the window keeps its own
    GadgetButton factoryButton, customButton, loadButton, createButton, editButton;
    PresetManagerCurrentLabel currentLabel;
};
} // namespace qln
