// brvdrv: runs Brevon's core from the command line and prints JSON.

#include "tools/brv/BrvProduct.h"
#include "tools/brv/analysis/BrvFretboardAnalyzer.h"
#include "tools/brv/glyphs/BrvChordNameDrawer.h"
#include "tools/brv/svg/BrvSvgBuilder.h"

#include "tests/tools/support/DriverSupport.h"
#include "ui/NuvLookAndFeel.h"

namespace
{
const qvdrv::Driver driver { "brvdrv", "usage: brvdrv <subcommand> ...\n"
                    "  svg <fingering.json>    the SVG text of the fingering's diagram\n"
                    "  bass <fingering.json>   the bass note the fingering sounds, spelled for its chord name; refused\n"
                    "                          with why when a slash chord names another bass\n"
                    "  root <chord-name>       how many leading characters of the chord name form its root\n"
                    "  insertDiagram <state.xml>\n"
                    "                          the argument of \"insertDiagram\" the tool sends for that state file\n" };

int fail (const juce::String& message) { return driver.fail (message); }
} // namespace

int main (int argc, char** argv)
{
    // Fonts are laid out through the message thread's machinery, and found
    // through the kit's look, as in the kit (the music face's stand-in).
    juce::ScopedJuceInitialiser_GUI juce;
    NuvLookAndFeel look;
    juce::LookAndFeel::setDefaultLookAndFeel (&look);
    const auto command = qvdrv::commandOf (argc, argv);
    const juce::String arg = argc > 2 ? juce::String::fromUTF8 (argv[2]) : juce::String();

    if (command == "svg" || command == "bass")
    {
        juce::String text;
        if (! qvdrv::readFile (arg, text))
            return fail ("no such file: " + arg);
        const auto fingering = brv::BrvFingering::fromString (text);
        if (command == "svg")
        {
            qvdrv::printObject ({ { "svg", brv::BrvSvgBuilder().buildDiagram (fingering, brv::BrvDiagramSize::Default) } });
            return 0;
        }
        brv::BrvState state;
        state.setFingeringText (text);
        // What "Add Bass Note" proposes; a slash chord whose bass the
        // diagram does not sound is refused with why.
        const auto proposal = brv::BrvFretboardAnalyzer (state).proposeBassNote();
        if (! proposal.bass)
            return driver.refuse (proposal.refusal);
        qvdrv::printObject ({ { "text", proposal.bass->text }, { "fretNumber", proposal.bass->fretNumber } });
        return 0;
    }
    if (command == "insertDiagram")
    {
        // As the tool reads its state: the fingering is JSON inside the XML.
        juce::ValueTree tree;
        if (juce::String why; ! qvdrv::readStateFile (arg, tree, why, text::jsonPropertiesCheck ({ brv::ids::fingering })))
            return fail (why);
        if (! tree.hasType (brv::ids::BRV_STATE))
            return fail ("not a Brevon state file: " + arg);
        qvdrv::printJson (brv::BrvProduct::buildInsertArg (brv::BrvState (tree)));
        return 0;
    }
    if (command == "root")
    {
        if (argc < 3)
            return fail ("root needs a chord name");
        qvdrv::printObject ({ { "chordName", arg }, { "rootLength", brv::BrvChordNameDrawer::getRootTextLength (arg) } });
        return 0;
    }
    return driver.helpOrFail (command);
}
