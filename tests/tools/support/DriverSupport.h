#pragma once

// What the tools' command-line drivers and showcase programs share: the
// subcommand and its arguments, the usage on a wrong command line, reading a
// file or standard input, printing JSON, and writing a window as a PNG.

#include "engine/text/OutsideText.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <initializer_list>
#include <iosfwd>
#include <utility>

namespace qvdrv
{
// A driver's name and usage text: a wrong command line prints
// "<name>: <message>", then the usage, on standard error, and exits 2.
struct Driver
{
    const char* name;
    const char* usage;

    int fail (const juce::String& message) const;

    // A refusal of what the command line asked, which was well formed:
    // "<name>: <why>" on standard error, without the usage, and exit 1.
    int refuse (const juce::String& why) const;

    // The end of a driver's dispatch: "help" or "--help" prints the usage on
    // standard output (exit 0); anything else is an unknown subcommand.
    int helpOrFail (const juce::String& command) const;

    struct Subcommand
    {
        const char* name;
        int (*run) (const juce::StringArray& args);
    };

    // Runs the subcommand named by argv[1] with the arguments after it.
    int dispatch (int argc, char** argv, std::initializer_list<Subcommand> subcommands) const;
};

// argv[1], or the empty text.
juce::String commandOf (int argc, char** argv);

// argv[first] onwards.
juce::StringArray argumentsOf (int argc, char** argv, int first = 2);

// A path given on the command line, from the working folder.
juce::File fileArgument (const juce::String& path);

// The text of the file at a path from the working folder; false when there is
// no such file.
bool readFile (const juce::String& path, juce::String& text);

// The tree of a state file at a path from the working folder, read as the
// tool reads it (text::readStateTree: within the state file bound, through
// the guarded parse, with the tool's check), the file left where it is;
// false with the reader's reason in `why`. An empty file gives an invalid
// tree.
bool readStateFile (const juce::String& path, juce::ValueTree& tree, juce::String& why, const text::StateCheck& check = {});

// Everything left on a stream, read as UTF-8.
juce::String readAll (std::istream& in);

// The value as JSON and a line end on standard output.
void printJson (const juce::var& value, bool allOnOneLine = false);

// An object of these members, in this order, as one JSON line.
void printObject (std::initializer_list<std::pair<const char*, juce::var>> members);

// Writes the image as a PNG in place of the file; false when it cannot.
bool writePng (const juce::Image& image, const juce::File& file);

// A snapshot of the component written as a PNG in place of the file.
bool writeSnapshot (juce::Component& component, const juce::File& file);

// The desktop as a compositor shows it: every window on it, back to front.
juce::Image composeScreen (juce::Rectangle<int> screen);
} // namespace qvdrv
