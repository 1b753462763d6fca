// qlndrv: runs Quellan's core from the command line and prints JSON.

#include "tools/qln/QlnActions.h"
#include "tools/qln/model/FluteKey.h"
#include "tools/qln/preset/QlnFactoryPreset.h"
#include "tools/qln/preset/QlnFingeringMapper.h"

#include "tests/tools/support/DriverSupport.h"

namespace
{
const qvdrv::Driver driver { "qlndrv", "usage: qlndrv <subcommand> ...\n"
                    "  lookup <SixHole|FiveHole> <note-with-octave> [preset-file]\n"
                    "      the fingering of a note in a preset (the factory preset when no file is given)\n"
                    "  key <flute-key> <Concert|NakaiTab>\n"
                    "      the transposition of a flute key and the written range a flute plays\n"
                    "  args [state-file]\n"
                    "      the insertDiagram and transpose arguments of a state (Quellan.xml; an empty state when none)\n" };

int fail (const juce::String& message) { return driver.fail (message); }

// Takes over the object: the var counts references, so o is deleted after printing and callers
// must not use it again.
void print (juce::DynamicObject* o) { qvdrv::printJson (juce::var (o)); }

int lookup (const juce::StringArray& args)
{
    if (args.size() < 2)
        return fail ("lookup needs a flute type and a note");
    // The factory preset is the starting value; readFile replaces it only when the given file
    // could be read.
    auto text = qln::QlnFactoryPreset::get();
    if (args.size() > 2 && ! qvdrv::readFile (args[2], text))
        return fail ("no such file: " + args[2]);
    qln::QlnFingeringMapper mapper { qln::QlnPreferences() };
    // The mapper has to have its preset before the lookup below.
    mapper.loadPresetFromString (text);
    const auto type = qln::QlnFluteType::fromString (args[0]);
    const auto fingering = mapper.getFingeringForNoteNameOct (type, args[1]);

    auto* o = new juce::DynamicObject();
    // Printed as parsed, not as typed, so the output shows which type the lookup really used.
    o->setProperty ("fluteType", type.toString());
    o->setProperty ("note", args[1]);
    // A note the preset does not chart gives null, so the member is there either way and the exit
    // code is still 0.
    o->setProperty ("fingering", fingering ? juce::var (fingering->toString()) : juce::var());
    o->setProperty ("holes", qln::holeCountOf (type));
    print (o);
    return 0;
}

int key (const juce::StringArray& args)
{
    if (args.size() < 2)
        return fail ("key needs a flute key and a direction");
    const qln::FluteKey fluteKey (args[0]);
    const auto info = fluteKey.getTransposeIntervalInfo (qln::TransposeDirection::fromString (args[1]));
    // Asked of the class and not of fluteKey, so the written range is the same whatever key and
    // direction are given.
    const auto range = qln::FluteKey::getPlayableNotesInfo();

    juce::Array<juce::var> uncomfortable;
    for (auto p : range.uncomfortablePitches)
        uncomfortable.add (p);
    auto* o = new juce::DynamicObject();
    o->setProperty ("key", fluteKey.getKey());
    o->setProperty ("direction", qln::TransposeDirection::fromString (args[1]).toString());
    o->setProperty ("interval", info.interval.toString());
    o->setProperty ("concertOctaves", info.concertOctaves);
    o->setProperty ("lowestPitch", range.lowestPitch);
    o->setProperty ("highestPitch", range.highestPitch);
    o->setProperty ("uncomfortablePitches", uncomfortable);
    print (o);
    return 0;
}
int args (const juce::StringArray& a)
{
    // Without a file this empty state is used, and the output shows the defaults.
    qln::QlnState state;
    if (! a.isEmpty())
    {
        juce::ValueTree tree;
        if (juce::String why; ! qvdrv::readStateFile (a[0], tree, why))
            return fail (why);
        // Checked before the tree is wrapped: a state file of another tool can be well formed and
        // still has a different root type.
        if (! tree.hasType (qln::ids::QLN_STATE))
            return fail ("not a Quellan state: " + a[0]);
        state = qln::QlnState (tree);
    }
    auto* o = new juce::DynamicObject();
    // The argument builders need only a state, so the JSON a host would get can be seen without a
    // tool or a sender.
    o->setProperty ("insertDiagram", qln::QlnActionInsertDiagram::buildArg (state));
    o->setProperty ("transpose", qln::QlnActionTranspose::buildArg (state));
    print (o);
    return 0;
}
} // namespace

int main (int argc, char** argv)
{
    // Each handler gets the words after the subcommand: for "lookup SixHole F#4", args[0] is
    // SixHole and args[1] is F#4.
    return driver.dispatch (argc, argv, { { "lookup", lookup }, { "key", key }, { "args", args } });
}
