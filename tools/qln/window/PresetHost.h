#pragma once

#include "engine/lang/Outcome.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace qln
{
class PresetManagerDialogNew;

/** What the presets drawer asks of its tool. The tool keeps the folder of
    user presets and writes every file in it, looks at the disk for the
    drawer (which holds paths, never a file), and owns the windows the
    drawer opens beside its own (the "New Preset" dialog, the file chooser),
    so that they close with the tool's window. Message thread. */
class PresetHost
{
public:
    virtual ~PresetHost() = default;

    /** The folder "Presets" in the tool's preferences folder, made when
        missing: its path. */
    virtual juce::String getOrCreatePresetsFolder() = 0;

    /** "." + the tool's code in lower case + "-preset.txt". */
    virtual juce::String getPresetFileExtension() const = 0;

    /** The name made a legal file name (characters a file name may not hold
        taken out). */
    virtual juce::String legalFileName (const juce::String& name) const = 0;

    /** Whether the presets folder holds something of that file name. */
    virtual bool presetExists (const juce::String& fileName) = 0;

    /** Whether the path names an existing file. */
    virtual bool isFile (const juce::String& path) const = 0;

    /** Writes a new preset of that file name in the presets folder (UTF-8,
        CR LF); refused for a name that is not one plain file name or is
        taken. Answers the path of the file written. */
    virtual lang::Outcome<juce::String> createPresetFile (const juce::String& fileName, const juce::String& text) = 0;

    /** Shows the dialog, replacing (and deleting) one open. */
    virtual void showNewPresetDialog (std::unique_ptr<PresetManagerDialogNew> dialog) = 0;

    /** Takes the dialog away; it is deleted once its own handler has returned. */
    virtual void closeNewPresetDialog() = 0;

    /** Launches the platform's chooser of a file matching the pattern,
        starting in the folder, without blocking, replacing one still open;
        calls back with the path picked (never when the user cancels). */
    virtual void launchPresetChooser (const juce::String& title, const juce::String& startFolder, const juce::String& pattern,
                                      std::function<void (const juce::String& path)> picked) = 0;

    /** The kit's alert box over the component. */
    virtual void showPresetAlert (const juce::String& text, juce::Component* over) = 0;

    /** Opens the file with the desktop's default application. */
    virtual void openPresetFile (const juce::String& path) = 0;
};
} // namespace qln
