#pragma once

#include "ui/gadget/ToolFiles.h"

#include <functional>
#include <memory>
#include <vector>

namespace qvtest
{
/** A file chooser a test answers: every choice is kept, and answered by
    `answer` (an empty path, or no answer at all, is a choice cancelled);
    `later` keeps the last one's callback, for an answer that comes after. */
struct ScriptedChooser
{
    std::vector<FileChoice> asked;
    std::function<juce::String (const FileChoice&)> answer;
    std::function<void (const juce::String&)> later;

    void choose (const FileChoice& choice, const std::function<void (const juce::String&)>& picked)
    {
        asked.push_back (choice);
        later = picked;
        if (answer)
            if (const auto path = answer (choice); path.isNotEmpty())
                picked (path);
    }
};

/** The files port of a view made without its tool: the scripted chooser,
    and the disk seen (or, with seesDisk false, nothing there) for absolute
    paths; the files opened and the folders shown are kept. */
struct FakeToolFiles final : ToolFiles
{
    ScriptedChooser chooser;
    bool seesDisk = true;
    juce::StringArray opened, shown;

    void chooseFile (const FileChoice& choice, std::function<void (const juce::String&)> picked) override { chooser.choose (choice, picked); }
    bool isFile (const juce::String& path) const override { return seesDisk && juce::File::isAbsolutePath (path) && juce::File (path).existsAsFile(); }
    bool isFolder (const juce::String& path) const override { return seesDisk && juce::File::isAbsolutePath (path) && juce::File (path).isDirectory(); }
    void openFile (const juce::String& path) override
    {
        if (isFile (path))
            opened.add (path);
    }
    void showFolder (const juce::String& path) override
    {
        if (isFolder (path))
            shown.add (path);
    }
};
} // namespace qvtest
