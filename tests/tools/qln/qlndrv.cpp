// qlndrv: runs Quellan's core from the command line and prints JSON.

#include "tools/qln/model/FluteKey.h"
#include "tools/qln/preset/QlnFactoryPreset.h"
#include "tools/qln/preset/QlnFingeringMapper.h"

#include <iostream>

namespace
{
const char* usage = "usage: qlndrv <subcommand> ...\n"
                    "  lookup <SixHole|FiveHole> <note-with-octave> [preset-file]\n"
                    "      the fingering of a note in a preset (the factory preset when no file is given)\n"
                    "  key <flute-key> <Concert|NakaiTab>\n"
                    "      the transposition of a flute key and the written range a flute plays\n";

int fail (const juce::String& message)
{
    std::cerr << "qlndrv: " << message << "\n" << usage;
    return 2;
}

void print (juce::DynamicObject* o) { std::cout << juce::JSON::toString (juce::var (o)) << "\n"; }

int lookup (const juce::StringArray& args)
{
    if (args.size() < 2)
        return fail ("lookup needs a flute type and a note");
    auto text = qln::QlnFactoryPreset::get();
    if (args.size() > 2)
    {
        const auto file = juce::File::getCurrentWorkingDirectory().getChildFile (args[2]);
        if (! file.existsAsFile())
            return fail ("no such file: " + args[2]);
        text = file.loadFileAsString();
    }
    qln::QlnFingeringMapper mapper { qln::QlnPreferences() };
    mapper.loadPresetFromString (text);
    const auto type = qln::QlnFluteType::fromString (args[0]);
    const auto fingering = mapper.getFingeringForNoteNameOct (type, args[1]);

    auto* o = new juce::DynamicObject();
    o->setProperty ("fluteType", type.toString());
    o->setProperty ("note", args[1]);
    o->setProperty ("fingering", fingering ? juce::var (fingering->toString()) : juce::var());
    o->setProperty ("holes", type.getHoleCount());
    print (o);
    return 0;
}

int key (const juce::StringArray& args)
{
    if (args.size() < 2)
        return fail ("key needs a flute key and a direction");
    const qln::FluteKey fluteKey (args[0]);
    const auto info = fluteKey.getTransposeIntervalInfo (qln::TransposeDirection::fromString (args[1]));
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
} // namespace

int main (int argc, char** argv)
{
    juce::StringArray args;
    for (int i = 2; i < argc; ++i)
        args.add (juce::String::fromUTF8 (argv[i]));
    const juce::String command = argc > 1 ? juce::String::fromUTF8 (argv[1]) : juce::String();

    if (command == "lookup")
        return lookup (args);
    if (command == "key")
        return key (args);
    if (command == "--help" || command == "help")
    {
        std::cout << usage;
        return 0;
    }
    return fail (command.isEmpty() ? "no subcommand" : "unknown subcommand: " + command);
}
