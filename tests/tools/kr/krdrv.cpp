// krdrv: runs Kelvra's layout script reader and writer from the command line
// and prints JSON or the script.

#include "tools/kr/script/LayoutScript.h"

#include <iostream>
#include <iterator>

namespace
{
const char* usage = "usage: krdrv <subcommand> ...\n"
                    "  layout                  the layout argument of the script on standard input, as JSON\n"
                    "  script <file|->         the script written from a page description (the reply of \"init\"),\n"
                    "                          or the empty line when the tool would keep its pages\n";

int fail (const juce::String& message)
{
    std::cerr << "krdrv: " << message << "\n"
              << usage;
    return 2;
}

juce::String readAll (std::istream& in)
{
    const std::string bytes { std::istreambuf_iterator<char> (in), std::istreambuf_iterator<char>() };
    return juce::String::fromUTF8 (bytes.data(), (int) bytes.size());
}
} // namespace

int main (int argc, char** argv)
{
    const juce::String command = argc > 1 ? juce::String::fromUTF8 (argv[1]) : juce::String();
    if (command == "layout")
    {
        std::cout << juce::JSON::toString (kr::LayoutScript::read (readAll (std::cin)), true) << "\n";
        return 0;
    }
    if (command == "script")
    {
        if (argc < 3)
            return fail ("script needs a file, or - for standard input");
        juce::String text;
        if (juce::String (argv[2]) == "-")
            text = readAll (std::cin);
        else
        {
            const juce::File file = juce::File::getCurrentWorkingDirectory().getChildFile (juce::String::fromUTF8 (argv[2]));
            if (! file.existsAsFile())
                return fail ("no such file: " + file.getFullPathName());
            text = file.loadFileAsString();
        }
        juce::var reply;
        if (juce::JSON::parse (text, reply).failed())
            return fail ("not JSON: " + juce::JSON::parse (text, reply).getErrorMessage());
        kr::KrState state;
        if (kr::KrStateLoader::isLoadable (reply))
            kr::KrStateLoader::load (state, reply);
        std::cout << kr::LayoutScript::write (state.getPageList()) << "\n";
        return 0;
    }
    if (command == "--help" || command == "help")
    {
        std::cout << usage;
        return 0;
    }
    return fail (command.isEmpty() ? "no subcommand" : "unknown subcommand: " + command);
}
