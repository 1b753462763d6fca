#include "tools/qln/preset/QlnFactoryPreset.h"
#include "tools/qln/preset/QlnFingeringMapper.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

using namespace qln;

namespace
{
const QlnFluteType six { QlnFluteType::SixHole }, five { QlnFluteType::FiveHole };

juce::String lookUp (const QlnFingeringMapper& m, QlnFluteType type, const char* key)
{
    const auto f = m.getFingeringForNoteNameOct (type, key);
    return f ? f->toString() : "none";
}
} // namespace

TEST (QlnPreset, FactoryTextLines)
{
    const auto lines = juce::StringArray::fromLines (QlnFactoryPreset::get());
    ASSERT_EQ (lines.size(), 37);
    EXPECT_EQ (lines[0], "");
    EXPECT_EQ (lines[1], "[SixHole]");
    EXPECT_EQ (lines[2], "F#4 = 111 111");
    EXPECT_EQ (lines[4], "A4  = 111 110");
    EXPECT_EQ (lines[16], "A5  = 001 1H0");
    EXPECT_EQ (lines[18], "");
    EXPECT_EQ (lines[19], "[FiveHole]");
    EXPECT_EQ (lines[27], "D5  = 10 101");
    EXPECT_EQ (lines[35], "A#5 = 01 100");
    EXPECT_EQ (lines[36], ""); // every line ends in a line feed, the last one too

    const auto with = QlnFactoryPreset::getWithInstructions();
    const auto header = juce::StringArray::fromLines (with);
    EXPECT_EQ (header[0], juce::String::repeatedString ("/", 44));
    EXPECT_EQ (header[13], juce::String::repeatedString ("/", 44));
    EXPECT_EQ (header[12], "// You can add or edit notes as needed, but keep them inside the correct [Section].");
    EXPECT_TRUE (with.endsWith (QlnFactoryPreset::get()));
    // Fourteen lines, each ending in a line feed, then one more line feed.
    const auto instructions = with.dropLastCharacters (QlnFactoryPreset::get().length());
    EXPECT_TRUE (instructions.endsWith ("/\n\n"));
    EXPECT_EQ (instructions.length() - instructions.removeCharacters ("\n").length(), 15);

    // A new user preset reads as the factory one.
    QlnFingeringMapper a { QlnPreferences() }, b { QlnPreferences() };
    a.loadPresetFromString (QlnFactoryPreset::get());
    b.loadPresetFromString (with);
    EXPECT_EQ (a.getSection (six), b.getSection (six));
    EXPECT_EQ (a.getSection (five), b.getSection (five));
    EXPECT_EQ (a.getSection (five).size(), 16u);
}

TEST (QlnPreset, LookupsInTheFactoryPreset)
{
    QlnFingeringMapper m { QlnPreferences() };
    m.loadCorrespondingPreset();
    EXPECT_EQ (lookUp (m, five, "G#4"), "1111H0");
    EXPECT_EQ (lookUp (m, five, "A#4"), "111010");
    EXPECT_EQ (lookUp (m, six, "A5"), "0011H0");
    EXPECT_EQ (lookUp (m, six, "Bb4"), "111101"); // the preset's A#4
    EXPECT_EQ (lookUp (m, six, "G4"), "none");
    EXPECT_EQ (lookUp (m, six, "f#4"), "none");
}

TEST (QlnPreset, ReadingRules)
{
    QlnFingeringMapper m { QlnPreferences() };
    m.loadPresetFromString ("C5 = 111 000\r\n"             // before any header: six-hole
                            "E5 =\r"                       // an empty pattern: all open
                            "D5 = 1 = 1\n"                 // two "=": nothing
                            "F5 111 000\n"                 // no "=": nothing
                            "  // G5 = 111 111\n"          // an indented comment
                            "A5 = 111 111 // remark\n"     // the remark's characters follow the sixth hole
                            "B5 = 111\t111\n"              // a tab is a hole character
                            "D5 = 100 000\n"
                            "D5 = 110 000\n"               // the later one wins
                            "[Six Hole]\n"
                            "C6 = 1\n"
                            "[fivehole]\n"
                            "C#6 = 11\n"
                            "[FiveHole]\n"
                            "C5 = 10 000\n");
    EXPECT_EQ (lookUp (m, six, "C5"), "111000");
    EXPECT_EQ (lookUp (m, six, "E5"), "000000");
    EXPECT_EQ (lookUp (m, six, "F5"), "none");
    EXPECT_EQ (lookUp (m, six, "G5"), "none");
    EXPECT_EQ (lookUp (m, six, "A5"), "111111");
    EXPECT_EQ (lookUp (m, six, "B5"), "111011");
    EXPECT_EQ (lookUp (m, six, "D5"), "110000");
    EXPECT_EQ (lookUp (m, six, "C6"), "100000");
    EXPECT_EQ (lookUp (m, six, "C#6"), "110000"); // a lower-case header is the six-hole section
    EXPECT_EQ (lookUp (m, five, "C5"), "100000");
    EXPECT_EQ (m.getSection (five).size(), 1u);

    m.loadPresetFromString ("");
    EXPECT_TRUE (m.getSection (six).empty()); // the previous preset is gone
}

TEST (QlnPreset, TheUserPresetCountsOnlyWhenChosenAndPresent)
{
    qvtest::TempFolder folder;
    const auto file = folder / "mine.txt";
    file.replaceWithText ("[SixHole]\nC5 = 000 111\n", false, false, "\n");

    QlnPreferences prefs;
    QlnFingeringMapper m (prefs);
    prefs.setUserPresetFile (file.getFullPathName());
    m.loadCorrespondingPreset();
    EXPECT_EQ (lookUp (m, six, "C5"), "111010"); // mode absent: the factory preset

    prefs.setPresetMode ("User");
    m.loadCorrespondingPreset();
    EXPECT_EQ (lookUp (m, six, "C5"), "000111");

    file.replaceWithText ("[SixHole]\nC5 = 000 011\n", false, false, "\n"); // edited on disk: counts at the next load
    m.loadCorrespondingPreset();
    EXPECT_EQ (lookUp (m, six, "C5"), "000011");

    file.deleteFile();
    m.loadCorrespondingPreset();
    EXPECT_EQ (lookUp (m, six, "C5"), "111010");

    prefs.setUserPresetFile ("relative/preset.txt"); // not a place: the factory preset
    m.loadCorrespondingPreset();
    EXPECT_EQ (lookUp (m, six, "C5"), "111010");
}
