/*
 * Gives the command-line drivers their shared plumbing. Dispatch turns argv into text, runs the
 * handler whose name matches and returns its exit code, or falls back to help or failure. Handlers
 * read files through bounded readers and print JSON on standard output, while messages about
 * failures go to standard error, so the output can be piped. The rest draws components or the
 * whole desktop into images and writes them as PNG.
 */
#include "tests/tools/support/DriverSupport.h"

#include "engine/text/OutsideText.h"
#include "platform/TextDecoding.h"

#include <iostream>
#include <iterator>
#include <string>

namespace qvdrv
{
// Exit code 2 with the usage text means the command line was wrong; refuse returns 1 and leaves
// the usage out.
int Driver::fail (const juce::String& message) const
{
    std::cerr << name << ": " << message << "\n"
              << usage;
    return 2;
}

int Driver::refuse (const juce::String& why) const
{
    std::cerr << name << ": " << why << "\n";
    return 1;
}

int Driver::helpOrFail (const juce::String& command) const
{
    if (command == "--help" || command == "help")
    {
        std::cout << usage;
        return 0;
    }
    return fail (command.isEmpty() ? "no subcommand" : "unknown subcommand: " + command);
}

int Driver::dispatch (int argc, char** argv, std::initializer_list<Subcommand> subcommands) const
{
    const auto args = argumentsOf (argc, argv);
    const auto command = commandOf (argc, argv);
    // The first matching name wins, and help is looked at only when none matches.
    for (const auto& subcommand : subcommands)
        if (command == subcommand.name)
            return subcommand.run (args);
    return helpOrFail (command);
}

juce::String commandOf (int argc, char** argv)
{
    return argc > 1 ? juce::String::fromUTF8 (argv[1]) : juce::String();
}

juce::StringArray argumentsOf (int argc, char** argv, int first)
{
    juce::StringArray args;
    for (int i = first; i < argc; ++i)
        args.add (juce::String::fromUTF8 (argv[i]));
    return args;
}

juce::File fileArgument (const juce::String& path)
{
    // A relative path starts at the working directory; JUCE takes an absolute one as it is.
    return juce::File::getCurrentWorkingDirectory().getChildFile (path);
}

bool readFile (const juce::String& path, juce::String& text)
{
    // As the kit reads a file from outside: a regular file within the state
    // file bound, decoded by its byte-order mark, malformed UTF-8 made safe.
    const auto file = fileArgument (path);
    if (! file.exists())
        return false;
    const auto read = text::readTextFileWithin (file, text::maxStateFileBytes);
    if (! read.ok())
        return false;
    // Set only on success, so a caller can put a default into text beforehand, as the preset
    // lookup does.
    text = read.get();
    return true;
}

// On failure why is set and tree is left alone; on success it is the other way round.
bool readStateFile (const juce::String& path, juce::ValueTree& tree, juce::String& why, const text::StateCheck& check)
{
    const auto file = fileArgument (path);
    if (! file.exists())
    {
        why = "no such file: " + path;
        return false;
    }
    const auto read = text::readStateTree (file, check);
    if (! read.ok())
    {
        why = read.errorText();
        return false;
    }
    tree = read.get();
    return true;
}

juce::String readAll (std::istream& in)
{
    // Reads to the end before decoding, so a character of several bytes is not cut in two.
    const std::string bytes { std::istreambuf_iterator<char> (in), std::istreambuf_iterator<char>() };
    return platform::decodeUtf8 (bytes.data(), bytes.size());
}

void printJson (const juce::var& value, bool allOnOneLine)
{
    std::cout << juce::JSON::toString (value, allOnOneLine) << "\n";
}

void printObject (std::initializer_list<std::pair<const char*, juce::var>> members)
{
    auto* o = new juce::DynamicObject();
    // Owns o from here on, through the loop and the printing.
    const juce::var object (o);
    for (const auto& [key, value] : members)
        o->setProperty (key, value);
    printJson (object);
}

bool writePng (const juce::Image& image, const juce::File& file)
{
    // A FileOutputStream on an existing file appends, so the old picture has to go first.
    file.deleteFile();
    juce::FileOutputStream out (file);
    return out.openedOk() && juce::PNGImageFormat().writeImageToStream (image, out);
}

bool writeSnapshot (juce::Component& component, const juce::File& file)
{
    return writePng (component.createComponentSnapshot (component.getLocalBounds(), true, 1.0f), file);
}

juce::Image composeScreen (juce::Rectangle<int> screen)
{
    juce::Image image (juce::Image::RGB, screen.getWidth(), screen.getHeight(), true);
    juce::Graphics g (image);
    auto& desktop = juce::Desktop::getInstance();
    // The desktop lists its windows from back to front, so painting in this order lets the front
    // ones cover the others.
    for (int i = 0; i < desktop.getNumComponents(); ++i)
    {
        auto* window = desktop.getComponent (i);
        if (! window->isVisible())
            continue;
        const juce::Graphics::ScopedSaveState saved (g);
        // Moves the origin to the window's place within the picture: a window at 140, 90 on a
        // screen that starts at 100, 50 is painted at 40, 40. The saved state undoes this and the
        // clip before the next window.
        g.setOrigin (window->getScreenPosition() - screen.getPosition());
        // A window's fillAll fills the clip, so keep each one to its own area.
        g.reduceClipRegion (window->getLocalBounds());
        window->paintEntireComponent (g, true);
    }
    return image;
}
} // namespace qvdrv
