// The commands the pages give work as they write them: every test driver
// that docs/commands.md names prints its usage for `help` and exits 0, as
// the page says of them all (cvtdrv, omv-pdf and zlt-midi exited 2, and
// mxl2score read "help" as a file's name); and `make help` lists every
// target the Makefile declares, each of which has a rule (`screenshots`
// stood in .PHONY with none, so `make screenshots` did nothing).

#include "tests/support/RunProgram.h"

#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>

namespace
{
const juce::File sourceRoot (QV_SOURCE_DIR);
const juce::File buildRoot (QV_BUILD_DIR);

// The programs below build/tests/ that the page's commands start with, by
// their path below the build.
std::set<std::string> documentedDrivers()
{
    const auto page = sourceRoot.getChildFile ("docs/commands.md").loadFileAsString().toStdString();
    static const std::regex command ("`build/(tests/[A-Za-z0-9_./-]+)");
    std::set<std::string> drivers;
    for (auto found = std::sregex_iterator (page.begin(), page.end(), command); found != std::sregex_iterator(); ++found)
        drivers.insert ((*found)[1]);
    return drivers;
}

// The names a line "NAME: ..." of the Makefile gives a rule to.
std::set<std::string> makefileRules()
{
    juce::StringArray lines;
    lines.addLines (sourceRoot.getChildFile ("Makefile").loadFileAsString());
    std::set<std::string> rules;
    static const std::regex rule ("^([a-z-]+):([^=]|$).*");
    for (const auto& line : lines)
    {
        std::smatch match;
        const auto text = line.toStdString();
        if (std::regex_match (text, match, rule))
            rules.insert (match[1]);
    }
    return rules;
}

std::set<std::string> phonyTargets()
{
    juce::StringArray lines;
    lines.addLines (sourceRoot.getChildFile ("Makefile").loadFileAsString());
    std::set<std::string> targets;
    for (const auto& line : lines)
        if (line.startsWith (".PHONY:"))
            for (const auto& name : juce::StringArray::fromTokens (line.fromFirstOccurrenceOf (":", false, false), true))
                if (name.isNotEmpty())
                    targets.insert (name.toStdString());
    return targets;
}
} // namespace

TEST (DocumentedCommands, EveryDriverThePageNamesPrintsItsUsageForHelp)
{
    const auto drivers = documentedDrivers();
    // The page's drivers, its tools' and its stand-ins', a dozen and more.
    ASSERT_GE (drivers.size(), 15u);
    for (const auto& driver : drivers)
    {
        SCOPED_TRACE (driver);
        // A build without its benchmarks (the sanitized one) makes none of
        // the benchmarks' own programs.
        if (! QV_BENCHMARKS_BUILT && juce::String (driver).startsWith ("tests/bench/"))
            continue;
        const auto program = buildRoot.getChildFile (driver);
        ASSERT_TRUE (program.existsAsFile()) << "the page names a program the build does not make";
        const auto run = qvtest::runProgram ({ program.getFullPathName(), "help" });
        EXPECT_TRUE (run.succeeded()) << "exit " << run.exitCode << ": " << run.all();
        EXPECT_TRUE (run.out.containsIgnoreCase ("usage")) << "no usage on standard output: " << run.all();
    }
}

TEST (DocumentedCommands, MakeHelpListsEveryTargetAndEveryTargetHasARule)
{
    const auto targets = phonyTargets();
    ASSERT_FALSE (targets.empty());
    const auto rules = makefileRules();
    const auto help = qvtest::runProgram ({ "make", "-s", "--no-print-directory", "-C", sourceRoot.getFullPathName(), "help" });
    ASSERT_TRUE (help.succeeded()) << help.all();
    std::set<std::string> listed;
    juce::StringArray lines;
    lines.addLines (help.out);
    for (const auto& line : lines)
        if (line.trim().startsWith ("make "))
            listed.insert (line.trim().fromFirstOccurrenceOf ("make ", false, false).upToFirstOccurrenceOf (" ", false, false).toStdString());

    for (const auto& target : targets)
    {
        SCOPED_TRACE (target);
        EXPECT_TRUE (rules.contains (target)) << "declared .PHONY, but no rule makes it";
        EXPECT_TRUE (listed.contains (target)) << "make help does not list it";
    }
    for (const auto& target : listed)
        EXPECT_TRUE (targets.contains (target)) << "make help lists " << target << ", which .PHONY does not declare";
}
