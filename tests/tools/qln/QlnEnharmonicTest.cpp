#include "tests/engine/product/TestServices.h"
#include "tests/support/TestSupport.h"
#include "tests/tools/support/RecordingActionSender.h"
#include "tools/qln/Quellan.h"
#include "tools/qln/preset/QlnFingeringMapper.h"

#include <gtest/gtest.h>

namespace
{
const qln::QlnFluteType six { qln::QlnFluteType::SixHole };

juce::String lookUp (const qln::QlnFingeringMapper& m, const char* key)
{
    const auto f = m.getFingeringForNoteNameOct (six, key);
    return f ? f->toString() : "none";
}
} // namespace

// Names were looked up exactly, so Sibelius's Db5 found no chart while the
// pitch MuseScore sends (named C#5) did.
TEST (QlnEnharmonicLookup, EverySpellingOfASoundingNoteFindsItsChart)
{
    qln::QlnFingeringMapper m { qln::QlnPreferences() };
    m.loadPresetFromString ("[SixHole]\nC#5 = 111 000\nA#4 = 111 101\nB4 = 111 100\nC5 = 111 010\nF5 = 100 000\nEb5 = 110 000\nD5 = 110 100\n");
    const struct
    {
        const char* name;
        const char* chart;
    } cases[] = {
        { "C#5", "111000" }, { "Db5", "111000" }, { "Bb4", "111101" }, { "Cb4", "111100" },  { "B#5", "111010" },
        { "E#5", "100000" }, { "D#5", "110000" }, { "Ebb5", "110100" }, { "Cx5", "110100" }, { "F#5", "none" },
        { "db5", "none" },   { "Db", "none" },    { "Db5x", "none" },   { "", "none" },      { "H4", "none" },
        { "C#-9", "none" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (lookUp (m, c.name), c.chart) << c.name;

    // The spelling written in the preset wins over another of the same pitch.
    m.loadPresetFromString ("A#4 = 111 101\nBb4 = 000 000\n");
    EXPECT_EQ (lookUp (m, "Bb4"), "000000");
    EXPECT_EQ (lookUp (m, "A#4"), "111101");
}

// Sibelius names each note as it is spelled; MuseScore's route sends pitches,
// which the tool names with sharps. The same sounding note gets one chart.
TEST (QlnEnharmonicLookup, BothHostsChartTheSameSoundingNoteAlike)
{
    qvtest::RecordingActionSender sender;
    qvtest::TempHome home;
    qvtest::TestServices services { home };
    LiveTool<qln::Quellan> tool;
    tool.adopt ({ .actionSender = &sender, .services = services.services() });
    tool.applyHostSession ({});
    tool.autoInsert();
    sender.replyToLast (juce::JSON::parse (R"([
        {"nameOct": "Db5"}, {"pitch": 73}, {"nameOct": "Bb4"}, {"pitch": 70}, {"nameOct": "Gb4"}, {"pitch": 66},
        {"nameOct": "Cb4"}, {"pitch": 71}, {"nameOct": "B#5"}, {"pitch": 72}, {"nameOct": "E#5"}, {"pitch": 77},
        {"nameOct": "Eb5"}, {"pitch": 75}])"));
    ASSERT_EQ (sender.getMethods(), juce::StringArray ({ "autoInsert", "autoInsertApply" }));
    const auto& notes = *sender.getSent()[1].arg["fingerings"].getArray();
    ASSERT_EQ (notes.size(), 14);
    for (int i = 0; i < notes.size(); i += 2)
    {
        SCOPED_TRACE (notes[i]["nameOct"].toString());
        EXPECT_TRUE (notes[i].hasProperty ("fingering"));
        EXPECT_EQ (notes[i]["fingering"].toString(), notes[i + 1]["fingering"].toString());
    }
}
