#pragma once

#include "engine/lang/Outcome.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace qln
{
class PresetManagerDialogNew;

/** What the presets drawer asks of its tool. The tool keeps the folder of
    user presets and writes every file in it, and owns the windows the
    drawer opens beside its own (the "New Preset" dialog, the file chooser),
    so that they close with the tool's window. Message thread. */
class PresetHost
{
public:
    virtual ~PresetHost() = default;

    /** The folder "Presets" in the tool's preferences folder, made when missing. */
    virtual juce::File getOrCreatePresetsDir() = 0;

    /** "." + the tool's code in lower case + "-preset.txt". */
    virtual juce::String getPresetFileExtension() const = 0;

    /** Writes a new preset of that file name in the presets folder (UTF-8,
        CR LF); refused for a name that is not one plain file name or is
        taken. Answers the file written. */
    virtual lang::Outcome<juce::File> createPresetFile (const juce::String& fileName, const juce::String& text) = 0;

    /** Shows the dialog, replacing (and deleting) one open. */
    virtual void showNewPresetDialog (std::unique_ptr<PresetManagerDialogNew> dialog) = 0;

    /** Takes the dialog away; it is deleted once its own handler has returned. */
    virtual void closeNewPresetDialog() = 0;

    /** Launches the chooser without blocking, replacing one still open; calls
        back with the file picked (never when the user cancels). */
    virtual void launchPresetChooser (std::unique_ptr<juce::FileChooser> chooser, std::function<void (juce::File)> picked) = 0;

    /** The kit's alert box over the component. */
    virtual void showPresetAlert (const juce::String& text, juce::Component* over) = 0;

    /** Opens the file with the desktop's default application. */
    virtual void openPresetFile (const juce::File& file) = 0;
};
} // namespace qln
