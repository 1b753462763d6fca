// vddrv: runs Vardex's stem names, export argument and re-encoding from the
// command line.

#include "tools/vd/io/AudioConversion.h"
#include "tools/vd/model/VdState.h"

#include "tests/tools/support/DriverSupport.h"

#include <csignal>
#include <iostream>

namespace
{
// Picks a subcommand from the first argument, checks how many arguments follow, calls into the
// tool's own code and prints the result. Wrong arguments end in fail(), and a command that no
// branch takes goes to the driver's helpOrFail(). A conversion that was refused or failed still
// exits with 0, so a caller has to read the printed outcome.
const qvdrv::Driver driver { "vddrv", "usage: vddrv <subcommand> ...\n"
                                      "  name <short names>                  the stem name of the host's names joined with \"|\"\n"
                                      "  export-arg <folder> <stem> [<format> [<bit depth> [<bit rate> [<sample rate>]]]]\n"
                                      "                                      the \"exportStems\" argument for stem 1 of that name, as JSON\n"
                                      "  convert <file> <format> [--killed-after-first-block]\n"
                                      "                                      re-encodes the file in its own folder; prints the outcome and\n"
                                      "                                      why, or is killed mid-write\n" };

int fail (const juce::String& message) { return driver.fail (message); }

const char* outcomeName (vd::io::ConversionOutcome outcome)
{
    // Without a default, a compiler that warns about unhandled enumerators can point at an outcome
    // added later. The return below serves values outside the enum.
    switch (outcome)
    {
        case vd::io::ConversionOutcome::notNeeded: return "not needed";
        case vd::io::ConversionOutcome::refused: return "refused";
        case vd::io::ConversionOutcome::unreadable: return "unreadable";
        case vd::io::ConversionOutcome::failed: return "failed";
        case vd::io::ConversionOutcome::tooLarge: return "too large";
        case vd::io::ConversionOutcome::converted: return "converted";
    }
    return "";
}
} // namespace

int main (int argc, char** argv)
{
    const auto command = qvdrv::commandOf (argc, argv);
    const auto args = qvdrv::argumentsOf (argc, argv);
    if (command == "name")
    {
        if (args.size() != 1)
            return fail ("name needs the short names");
        std::cout << vd::VdUtils::stemNameFromShortNameList (args[0]) << "\n";
        return 0;
    }
    if (command == "export-arg")
    {
        // The upper bound also protects the options array below: six arguments give a last index
        // of 5, which reads options[3], its last entry.
        if (args.size() < 2 || args.size() > 6)
            return fail ("export-arg needs a folder and a stem name, then at most four options");
        vd::VdState state;
        const juce::Identifier options[] = { vd::ids::audioFormat, vd::ids::bitDepth, vd::ids::bitRate, vd::ids::sampleRate };
        // Options go by position, so a sample rate can only be given after format, bit depth and
        // bit rate. Those left out stay as the state was constructed.
        for (int i = 2; i < args.size(); ++i)
            state.getTree().setProperty (options[i - 2], args[i], nullptr);
        vd::VdScoreState score;
        score.setExportFolder (args[0]);
        vd::VdScoreState::Stem stem;
        // Must match the id passed to buildExportArgForStem() below.
        stem.setId (1);
        stem.setName (args[1]);
        score.getOrCreateStemList().appendStem (stem);
        qvdrv::printJson (vd::buildExportArgForStem (state, score, 1), true);
        return 0;
    }
    if (command == "convert")
    {
        // Needs exactly three arguments with the flag last; any other third word falls into the
        // usage failure below.
        const bool killed = args.size() == 3 && args[2] == "--killed-after-first-block";
        if (args.size() != 2 && ! killed)
            return fail ("convert needs a file and a format");
        const auto file = qvdrv::fileArgument (args[0]);
        if (! file.existsAsFile())
            return fail ("no such file: " + file.getFullPathName());
        // A conversion killed mid-write, as a user's kill or a crash ends
        // one: asked between blocks, the second time after the first block
        // is written.
        int asked = 0;
        // The count is held by reference, so it lasts across calls. The first call answers false;
        // the second raises SIGKILL, which cannot be caught, so no destructor or clean-up runs and
        // the disk stays as the write left it.
        const auto killedMidWrite = [&asked]
        {
            if (++asked == 2)
                ::raise (SIGKILL);
            return false;
        };
        juce::String why;
        // Both arms are wrapped in std::function because a lambda and an empty function share no
        // common type for the conditional. Without the flag the function passed is empty.
        const auto outcome = vd::io::convertToFileFormat (file, args[1], file.getParentDirectory(), killed ? std::function<bool()> (killedMidWrite) : std::function<bool()>(), &why);
        std::cout << outcomeName (outcome) << (why.isNotEmpty() ? ": " + why : juce::String()) << "\n";
        return 0;
    }
    return driver.helpOrFail (command);
}
