// The fonts every test draws with (scripts/make-test-fonts.sh, which CTest
// sets on every test): JUCE, which finds its fonts itself, lists the same
// faces as fontconfig, through which poppler and rsvg-convert draw, and
// both list the faces of the project's font packages alone, whatever else
// the machine has; and every test of the tree is given them.

#include "tests/support/RunProgram.h"

#include <gtest/gtest.h>
#include <juce_graphics/juce_graphics.h>

#include <cstdlib>

namespace
{
// fontconfig's answer, one line a face, as a sorted list without repeats.
juce::StringArray fontconfigList (const juce::String& format)
{
    const auto listed = qvtest::runProgram ({ "fc-list", "--format", format + "\n" });
    EXPECT_TRUE (listed.succeeded()) << listed.all();
    juce::StringArray lines;
    lines.addLines (listed.out);
    lines.removeEmptyStrings();
    lines.removeDuplicates (false);
    lines.sort (false);
    return lines;
}
} // namespace

TEST (TestFonts, JuceAndFontconfigListTheSameFacesOfTheProjectsPackagesAlone)
{
    ASSERT_NE (std::getenv ("QV_TEST_FONTS"), nullptr) << "run through CTest, which sets the tests' fonts on every test";

    // Every face fontconfig lists lies in a package of the project's fonts,
    // and each of those packages gives some.
    const juce::StringArray packages { "fonts-dejavu-core", "fonts-liberation", "fonts-comfortaa", "fonts-manrope" };
    juce::StringArray files;
    for (const auto& file : fontconfigList ("%{file}"))
        files.add (juce::File (file).getLinkedTarget().getFullPathName());
    ASSERT_FALSE (files.isEmpty());
    juce::StringArray query { "dpkg-query", "-S" };
    query.addArray (files);
    const auto owned = qvtest::runProgram (query);
    EXPECT_TRUE (owned.succeeded()) << "a face belongs to no package: " << owned.all();
    juce::StringArray lines, owners;
    lines.addLines (owned.out);
    for (const auto& line : lines)
        if (line.isNotEmpty())
            owners.addIfNotAlreadyThere (line.upToFirstOccurrenceOf (":", false, false).trim());
    owners.sort (false);
    auto expected = packages;
    expected.sort (false);
    EXPECT_EQ (owners, expected);

    // JUCE's list of fonts, made now, over the folder CTest names for it.
    auto juceFamilies = juce::Font::findAllTypefaceNames();
    juceFamilies.sort (false);
    EXPECT_EQ (juceFamilies, fontconfigList ("%{family[0]}"));
}

// Every test CTest knows, whatever declared it (qv_add_test's discovered
// cases, a plain add_test of a check script, a folder added later), runs
// with the project's fonts in its environment: a render check that escaped
// the script that sets them would draw with the machine's.
TEST (TestFonts, EveryTestOfTheTreeRunsUnderTheProjectsFonts)
{
    const auto fonts = std::getenv ("QV_TEST_FONTS");
    ASSERT_NE (fonts, nullptr) << "run through CTest, which sets the tests' fonts on every test";
    const juce::String expected = "FONTCONFIG_FILE=set:" + juce::File (fonts).getChildFile ("fonts.conf").getFullPathName();

    qvtest::ProgramRun run;
    run.argv = { "ctest", "--show-only=json-v1" };
    run.workingFolder = juce::File (QV_BUILD_DIR);
    run.timeoutMs = 240000;
    const auto listed = qvtest::runProgram (run);
    ASSERT_TRUE (listed.succeeded()) << listed.err;
    const auto tests = juce::JSON::parse (listed.out)["tests"];
    ASSERT_TRUE (tests.isArray());

    int checked = 0;
    juce::StringArray without;
    for (const auto& test : *tests.getArray())
    {
        const auto name = test["name"].toString();
        // A program that is not built yet stands as one test of that name.
        if (name.endsWith ("_NOT_BUILT"))
            continue;
        bool set = false;
        if (const auto* properties = test["properties"].getArray())
            for (const auto& property : *properties)
                if (property["name"].toString() == "ENVIRONMENT_MODIFICATION")
                    if (const auto* values = property["value"].getArray())
                        set = set || values->contains (expected);
        if (! set)
            without.add (name);
        ++checked;
    }
    EXPECT_GT (checked, 0);
    EXPECT_TRUE (without.isEmpty()) << without.size() << " tests run under the machine's fonts: " << without.joinIntoString (", ");
}
