#pragma once

#include <juce_core/juce_core.h>

#include <functional>

namespace vnk
{
/** What Vinsker's views ask their tool of the files the host writes: the
    views hold the paths the host reports, and the tool looks at the disk,
    opens, shows and asks the user for a file. Message thread. */
class IVnkFiles
{
public:
    virtual ~IVnkFiles() = default;

    /** Whether the path names an existing file, or folder. */
    virtual bool isFile (const juce::String& path) const = 0;
    virtual bool isFolder (const juce::String& path) const = 0;

    /** The PDF beside a part's score; empty when the score's path is not
        absolute. */
    virtual juce::String pdfBeside (const juce::String& partScore) const = 0;

    /** The "parts" folder beside the score; empty when the score is not an
        existing file. */
    virtual juce::String partsFolderBeside (const juce::String& score) const = 0;

    /** Opens the file with the system's default application. */
    virtual void open (const juce::String& file) = 0;

    /** Shows the folder in the file manager. */
    virtual void show (const juce::String& folder) = 0;

    /** Asks the user for an existing file, without blocking; picked gets its
        path (never when the user cancels). */
    virtual void choose (const juce::String& title, const juce::String& pattern, std::function<void (const juce::String& path)> picked) = 0;
};
} // namespace vnk
