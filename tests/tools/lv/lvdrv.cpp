// lvdrv: runs Lyrvane's core from the command line and prints JSON.

#include "tools/lv/model/LvPedaling.h"

#include "tests/tools/support/DriverSupport.h"

namespace
{
const qvdrv::Driver driver { "lvdrv", "usage: lvdrv <subcommand> ...\n"
                    "  key <name> <major|minor>   the pedaling of a key (its tonic letter, then \"#\" or \"b\")\n"
                    "  pedaling <text>            a pedaling text read and written back in its seven characters\n" };

int fail (const juce::String& message) { return driver.fail (message); }
} // namespace

int main (int argc, char** argv)
{
    const auto command = qvdrv::commandOf (argc, argv);
    if (command == "key")
    {
        if (argc < 4 || (juce::String (argv[3]) != "major" && juce::String (argv[3]) != "minor"))
            return fail ("key needs a name and major or minor");
        const auto type = juce::String (argv[3]) == "major" ? music::Key::Major : music::Key::Minor;
        const auto key = music::Key::fromName (argv[2], type);
        qvdrv::printObject ({ { "key", juce::String::fromUTF8 (argv[2]) }, { "type", juce::String (argv[3]) },
                             { "signature", key.getSignature() }, { "pedaling", lv::LvPedaling::fromKey (key).toString() } });
        return 0;
    }
    if (command == "pedaling")
    {
        if (argc < 3)
            return fail ("pedaling needs a text");
        const auto text = juce::String::fromUTF8 (argv[2]);
        qvdrv::printObject ({ { "text", text }, { "pedaling", lv::LvPedaling::fromString (text).toString() } });
        return 0;
    }
    return driver.helpOrFail (command);
}
