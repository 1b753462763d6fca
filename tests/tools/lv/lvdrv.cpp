// lvdrv: runs Lyrvane's core from the command line and prints JSON.

#include "tools/lv/model/LvPedaling.h"

#include <iostream>

namespace
{
const char* usage = "usage: lvdrv <subcommand> ...\n"
                    "  key <name> <major|minor>   the pedaling of a key (its tonic letter, then \"#\" or \"b\")\n"
                    "  pedaling <text>            a pedaling text read and written back in its seven characters\n";

int fail (const juce::String& message)
{
    std::cerr << "lvdrv: " << message << "\n" << usage;
    return 2;
}

void print (std::initializer_list<std::pair<const char*, juce::var>> members)
{
    auto* o = new juce::DynamicObject();
    for (const auto& [key, value] : members)
        o->setProperty (key, value);
    std::cout << juce::JSON::toString (juce::var (o)) << "\n";
}
} // namespace

int main (int argc, char** argv)
{
    const juce::String command = argc > 1 ? juce::String::fromUTF8 (argv[1]) : juce::String();
    if (command == "key")
    {
        if (argc < 4 || (juce::String (argv[3]) != "major" && juce::String (argv[3]) != "minor"))
            return fail ("key needs a name and major or minor");
        const auto type = juce::String (argv[3]) == "major" ? music::Key::Major : music::Key::Minor;
        const auto key = music::Key::fromName (argv[2], type);
        print ({ { "key", juce::String::fromUTF8 (argv[2]) }, { "type", juce::String (argv[3]) },
                 { "signature", key.getSignature() }, { "pedaling", lv::LvPedaling::fromKey (key).toString() } });
        return 0;
    }
    if (command == "pedaling")
    {
        if (argc < 3)
            return fail ("pedaling needs a text");
        const auto text = juce::String::fromUTF8 (argv[2]);
        print ({ { "text", text }, { "pedaling", lv::LvPedaling::fromString (text).toString() } });
        return 0;
    }
    if (command == "--help" || command == "help")
    {
        std::cout << usage;
        return 0;
    }
    return fail (command.isEmpty() ? "no subcommand" : "unknown subcommand: " + command);
}
