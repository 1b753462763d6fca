#pragma once

#include <juce_core/juce_core.h>

#include <functional>

/** What a file chooser asks the user for. */
enum class ChooseWhat
{
    fileToOpen, ///< an existing file
    fileToSave, ///< a file to write, existing or not; the caller asks before replacing one
    folder      ///< an existing folder
};

/** One question of a file chooser. */
struct FileChoice
{
    juce::String title;
    ChooseWhat what = ChooseWhat::fileToOpen;
    /** The file or folder it starts at; a path that is not absolute (empty
        among them) starts where the platform chooses. */
    juce::String start;
    /** Wildcards of the files shown ("*.pdf"); empty for any. */
    juce::String pattern;
};

/** The one way a tool and its views reach the user's files: a chooser, and
    whether a path names a file or a folder. Views hold paths, never files:
    they ask this port, which their tool's shell answers. Message thread. */
class ToolFiles
{
public:
    virtual ~ToolFiles() = default;

    /** Shows the platform's chooser without blocking, replacing one still
        open; calls picked with the absolute path chosen, never when the
        user cancels, never once the tool has gone. The chooser goes with
        the tool's window. */
    virtual void chooseFile (const FileChoice& choice, std::function<void (const juce::String& path)> picked) = 0;

    /** Whether the path is absolute and names an existing file, or folder. */
    virtual bool isFile (const juce::String& path) const = 0;
    virtual bool isFolder (const juce::String& path) const = 0;

    /** Opens an existing file with the desktop's default application;
        nothing happens for a path that names none. */
    virtual void openFile (const juce::String& path) = 0;

    /** Shows an existing folder in the file manager; nothing happens for a
        path that names none. */
    virtual void showFolder (const juce::String& path) = 0;
};
