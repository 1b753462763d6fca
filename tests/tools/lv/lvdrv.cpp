// lvdrv: runs Lyrvane's core from the command line and prints JSON.

#include "tools/lv/Lyrvane.h"
#include "tools/lv/model/LvPedaling.h"

#include "tests/tools/support/DriverSupport.h"

namespace
{
const qvdrv::Driver driver { "lvdrv", "usage: lvdrv <subcommand> ...\n"
                    "  key <name> <major|minor>   the pedaling of a key (its tonic letter, then \"#\" or \"b\"); a key\n"
                    "                             past seven sharps or flats is refused with why\n"
                    "  pedaling <text>            a pedaling text read and written back in its seven characters\n"
                    "  apply [state-file]         the \"apply\" argument of a state (state.xml; an empty state when none)\n"
                    "  open <payload> [pedaling]  the pedaling after a summons with that payload, from the pedaling given,\n"
                    "                             and why the payload's key set none (empty when it did)\n" };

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
        // A key past seven sharps or flats sets no pedals: the tool says why.
        if (const auto pedaling = lv::Lyrvane::pedalingOfKeyName (juce::String::fromUTF8 (argv[2]), type); ! pedaling.ok())
            return fail (pedaling.errorText());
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
    if (command == "apply")
    {
        lv::LvState state;
        if (argc > 2)
        {
            juce::ValueTree tree;
            if (juce::String why; ! qvdrv::readStateFile (juce::String::fromUTF8 (argv[2]), tree, why))
                return fail (why);
            if (! tree.hasType (lv::ids::STATE))
                return fail ("not a Lyrvane state: " + juce::String (argv[2]));
            state = lv::LvState (tree);
        }
        qvdrv::printJson (lv::ActionApply::buildArg (state));
        return 0;
    }
    if (command == "open")
    {
        if (argc < 3)
            return fail ("open needs a payload");
        LiveTool<lv::Lyrvane> tool;
        if (argc > 3)
            tool.getState().setPedaling (lv::LvPedaling::fromString (argv[3]));
        const auto set = tool.setPedalingFromPayload (juce::String::fromUTF8 (argv[2]));
        qvdrv::printObject ({ { "payload", juce::String::fromUTF8 (argv[2]) }, { "pedaling", tool.getState().getPedaling().toString() },
                             { "refusal", set.errorText() } });
        return 0;
    }
    return driver.helpOrFail (command);
}
