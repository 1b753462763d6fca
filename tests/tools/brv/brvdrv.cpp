// brvdrv: runs Brevon's core from the command line and prints JSON.

#include "tools/brv/analysis/BrvFretboardAnalyzer.h"
#include "tools/brv/glyphs/BrvChordNameDrawer.h"
#include "tools/brv/svg/BrvSvgBuilder.h"

#include <iostream>

namespace
{
const char* usage = "usage: brvdrv <subcommand> ...\n"
                    "  svg <fingering.json>    the SVG text of the fingering's diagram\n"
                    "  bass <fingering.json>   the bass note the fingering sounds, spelled for its chord name\n"
                    "  root <chord-name>       how many leading characters of the chord name form its root\n";

int fail (const juce::String& message)
{
    std::cerr << "brvdrv: " << message << "\n" << usage;
    return 2;
}

void print (std::initializer_list<std::pair<const char*, juce::var>> members)
{
    auto* o = new juce::DynamicObject();
    for (const auto& [key, value] : members)
        o->setProperty (key, value);
    std::cout << juce::JSON::toString (juce::var (o)) << "\n";
}

bool readFile (const juce::String& path, juce::String& text)
{
    const auto file = juce::File::getCurrentWorkingDirectory().getChildFile (path);
    if (! file.existsAsFile())
        return false;
    text = file.loadFileAsString();
    return true;
}
} // namespace

int main (int argc, char** argv)
{
    // Fonts are laid out through the message thread's machinery.
    juce::ScopedJuceInitialiser_GUI juce;
    const juce::String command = argc > 1 ? juce::String::fromUTF8 (argv[1]) : juce::String();
    const juce::String arg = argc > 2 ? juce::String::fromUTF8 (argv[2]) : juce::String();

    if (command == "svg" || command == "bass")
    {
        juce::String text;
        if (! readFile (arg, text))
            return fail ("no such file: " + arg);
        const auto fingering = brv::BrvFingering::fromString (text);
        if (command == "svg")
        {
            print ({ { "svg", brv::BrvSvgBuilder().buildDiagram (fingering, brv::BrvDiagramSize::Default) } });
            return 0;
        }
        brv::BrvState state;
        state.setFingeringText (text);
        const auto bass = brv::BrvFretboardAnalyzer (state).deduceBassNote();
        print ({ { "text", bass.text }, { "fretNumber", bass.fretNumber } });
        return 0;
    }
    if (command == "root")
    {
        if (argc < 3)
            return fail ("root needs a chord name");
        print ({ { "chordName", arg }, { "rootLength", brv::BrvChordNameDrawer::getRootTextLength (arg) } });
        return 0;
    }
    if (command == "--help" || command == "help")
    {
        std::cout << usage;
        return 0;
    }
    return fail (command.isEmpty() ? "no subcommand" : "unknown subcommand: " + command);
}
