// krdrv: runs Kelvra's layout script reader and writer from the command line
// and prints JSON or the script.

#include "tools/kr/script/LayoutScript.h"

#include "tests/tools/support/DriverSupport.h"

#include <iostream>

namespace
{
const qvdrv::Driver driver { "krdrv", "usage: krdrv <subcommand> ...\n"
                                      "  layout                  the layout argument of the script on standard input, as JSON\n"
                                      "  script <file|->         the script written from a page description (the reply of \"init\"),\n"
                                      "                          or the empty line when the tool would keep its pages\n" };

int fail (const juce::String& message) { return driver.fail (message); }
} // namespace

int main (int argc, char** argv)
{
    const auto command = qvdrv::commandOf (argc, argv);
    if (command == "layout")
    {
        // Input is read to its end before parsing, so at a terminal this waits for end of file.
        qvdrv::printJson (kr::LayoutScript::read (qvdrv::readAll (std::cin)), true);
        return 0;
    }
    if (command == "script")
    {
        if (argc < 3)
            return fail ("script needs a file, or - for standard input");
        juce::String text;
        // The path below is decoded as UTF-8 because juce::String's plain char constructor expects
        // ASCII; comparing with "-" needs no decoding.
        if (juce::String (argv[2]) == "-")
            text = qvdrv::readAll (std::cin);
        else
        {
            const auto file = qvdrv::fileArgument (juce::String::fromUTF8 (argv[2]));
            if (! file.existsAsFile())
                return fail ("no such file: " + file.getFullPathName());
            text = file.loadFileAsString();
        }
        juce::var reply;
        // The first parse yields only success or failure here, so the failing text is parsed again
        // to fetch its error message.
        if (juce::JSON::parse (text, reply).failed())
            return fail ("not JSON: " + juce::JSON::parse (text, reply).getErrorMessage());
        kr::KrState state;
        // Valid JSON that is not a loadable reply is no error: the state stays as constructed, its
        // page list is written, and the exit code is still 0.
        if (kr::KrStateLoader::isLoadable (reply))
            kr::KrStateLoader::load (state, reply);
        // The newline is added even to an empty script, so a caller gets one empty line rather
        // than no output.
        std::cout << kr::LayoutScript::write (state.getPageList()) << "\n";
        return 0;
    }
    return driver.helpOrFail (command);
}
