// Notes that get no fingering chart are named to the user with why: every
// note from C3 to C7 on both flutes, as Sibelius spells it and as MuseScore
// sends its pitch, and the charts the stand-in Sibelius places for a bar.

#include "tests/tools/support/RecordingActionSender.h"
#include "tests/tools/support/ToolEndToEnd.h"
#include "tools/qln/Quellan.h"

namespace
{
const char* const sharpNames[] = { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };
const char* const flatNames[] = { "C", "Db", "D", "Eb", "E", "F", "Gb", "G", "Ab", "A", "Bb", "B" };

juce::String nameOf (const char* const* names, int pitch) { return juce::String (names[pitch % 12]) + juce::String (pitch / 12 - 1); }

// The flute plays F#4 (66) to A#5 (82) and has no steady G4 (67): what the
// factory preset charts, for either flute.
bool chartable (int pitch) { return pitch >= 66 && pitch <= 82 && pitch != 67; }

/** The reason the user is told for a note the flute or preset cannot chart. */
juce::String reasonFor (int pitch, const char* flute)
{
    if (pitch < 66)
        return "below the flute's range, F#4 to A#5";
    if (pitch > 82)
        return "above the flute's range, F#4 to A#5";
    return juce::String ("no fingering plays it comfortably on the ") + flute + " flute, and the preset gives none";
}

struct QuellanCharts : ::testing::Test
{
    qvtest::RecordingActionSender sender;
    qvtest::TempHome home;
    qvtest::TestServices services { home };
    LiveTool<qln::Quellan> tool;

    QuellanCharts()
    {
        tool.adopt ({ .actionSender = &sender, .services = services.services() });
        tool.applyHostSession ({});
    }

    juce::StringArray alertsSince (size_t first) const
    {
        juce::StringArray texts;
        for (auto i = first; i < services.presenter->shown.size(); ++i)
            texts.add (services.presenter->shown[i].message);
        return texts;
    }

    /** One autoInsert answered with the notes; the fingerings sent back. */
    juce::Array<juce::var> chart (const juce::String& replyJson)
    {
        sender.clear();
        tool.autoInsert();
        sender.replyToLast (juce::JSON::parse (replyJson));
        if (sender.getMethods() != juce::StringArray ({ "autoInsert", "autoInsertApply" }))
            return {};
        return *sender.getSent()[1].arg["fingerings"].getArray();
    }
};
} // namespace

// A note outside the flute's range, and G4 on both flutes, got no chart and
// the user was told nothing.
TEST_F (QuellanCharts, EveryNoteOfEitherFluteIsChartedOrNamedWithWhy)
{
    for (const auto* flute : { "six-hole", "five-hole" })
    {
        tool.getState().setFluteType (qln::QlnFluteType::fromString (juce::String (flute) == "six-hole" ? "SixHole" : "FiveHole"));
        for (int pitch = 48; pitch <= 96; ++pitch)
            for (const auto& note : { "{\"bar\": 3, \"nameOct\": \"" + nameOf (sharpNames, pitch) + "\"}",
                                      "{\"bar\": 3, \"nameOct\": \"" + nameOf (flatNames, pitch) + "\"}",
                                      "{\"bar\": 3, \"pitch\": " + juce::String (pitch) + "}" })
            {
                SCOPED_TRACE (juce::String (flute) + " " + note);
                const auto before = services.presenter->shown.size();
                const auto sent = chart ("[" + note + "]");
                ASSERT_EQ (sent.size(), 1);
                const auto alerts = alertsSince (before);
                if (chartable (pitch))
                {
                    EXPECT_TRUE (sent[0].hasProperty ("fingering"));
                    EXPECT_TRUE (alerts.isEmpty()) << alerts.joinIntoString ("|");
                    continue;
                }
                EXPECT_FALSE (sent[0].hasProperty ("fingering"));
                ASSERT_EQ (alerts.size(), 1);
                EXPECT_EQ (alerts[0], "No fingering chart for 1 of the 1 notes:\n" + sent[0]["nameOct"].toString() + " in bar 3: " + reasonFor (pitch, flute));
            }
    }
}

// The sentence counts every note, lists the first twelve of those left out
// in their order and says how many more; a note with no name says so.
TEST_F (QuellanCharts, TheSentenceCountsTheNotesAndListsTheFirstOnes)
{
    juce::StringArray notes;
    for (int i = 0; i < 30; ++i)
        notes.add (R"({"bar": )" + juce::String (i + 1) + R"(, "nameOct": ")" + (i % 2 == 0 ? "F#4" : "C4") + "\"}");
    notes.add (R"({"bar": 31, "pitch": 300})");
    auto before = services.presenter->shown.size();
    ASSERT_EQ (chart ("[" + notes.joinIntoString (", ") + "]").size(), 31);
    auto alerts = alertsSince (before);
    ASSERT_EQ (alerts.size(), 1);
    const auto lines = juce::StringArray::fromLines (alerts[0]);
    ASSERT_EQ (lines.size(), 14) << alerts[0];
    EXPECT_EQ (lines[0], "No fingering chart for 16 of the 31 notes:");
    EXPECT_EQ (lines[1], "C4 in bar 2: below the flute's range, F#4 to A#5");
    EXPECT_EQ (lines[12], "C4 in bar 24: below the flute's range, F#4 to A#5");
    EXPECT_EQ (lines[13], "and 4 more");

    before = services.presenter->shown.size();
    chart (R"([{"bar": 1, "pitch": 300}, {"nameOct": "H4"}])");
    alerts = alertsSince (before);
    ASSERT_EQ (alerts.size(), 1);
    EXPECT_EQ (alerts[0], "No fingering chart for 2 of the 2 notes:\nA note in bar 1: it names no note the preset could look up\n"
                          "H4: it names no note the preset could look up");

    // Every note charted, or none asked for: nothing to say.
    before = services.presenter->shown.size();
    chart (R"([{"bar": 1, "nameOct": "A4"}])");
    chart ("[]");
    EXPECT_TRUE (alertsSince (before).isEmpty());
}

// MuseScore's route names the notes it charts none for alike, by their
// pitches named with sharps, for the flute of the request.
TEST_F (QuellanCharts, TheMuseScoreRouteNamesTheUnchartedNotesToo)
{
    qvtest::TempFolder comm;
    tool.applyHostSession (*Summons::fromLauncher ("MuseScore", comm.get().getFullPathName()));
    tool.getState().setFluteType (qln::QlnFluteType::fromString ("FiveHole"));
    tool.autoInsert();
    const auto before = services.presenter->shown.size();
    (comm / "musescore-to-qln.json")
        .replaceWithText (R"({"id": ")" + tool.getPendingCommandId() + R"(", "v": 1, "ok": true, "error": "",
                             "notes": [{"pitch": 66}, {"pitch": 67}, {"pitch": 90}]})");
    ASSERT_TRUE (qvtest::runUntil ([this] { return tool.getPendingCommand() == qln::Quellan::PendingCommand::autoInsertApply; }, 5000));
    const auto alerts = alertsSince (before);
    ASSERT_EQ (alerts.size(), 1);
    EXPECT_EQ (alerts[0], "No fingering chart for 2 of the 3 notes:\n"
                          "G4: no fingering plays it comfortably on the five-hole flute, and the preset gives none\n"
                          "F#6: above the flute's range, F#4 to A#5");
}

namespace
{
struct QuellanChartsEndToEnd : qvtest::ToolEndToEnd
{
    // No process named Sibelius runs here: the stand-in is the host.
    QuellanChartsEndToEnd() { services.hosts.sibeliusRuns = [] { return true; }; }
};
} // namespace

// Through the shipped plug-in text: the notes the flute plays get their
// charts at their places, and the user hears of the three that get none.
TEST_F (QuellanChartsEndToEnd, TheBarsChartsAreWrittenAndTheRestNamed)
{
    sibelius->withSession ([] (manuscript::Session& s)
                           {
        auto& score = *s.getScore();
        auto& staff = score.addStaff();
        staff.bars[0]->addNoteRest (0, { "E4" });
        staff.bars[0]->addNoteRest (256, { "F#4" });
        staff.bars[0]->addNoteRest (512, { "G4" });
        staff.bars[0]->addNoteRest (768, { "C6" });
        score.selection->selectPassage (1, 1, 1, 1); });
    auto* tool = dynamic_cast<qln::Quellan*> (summon ("QLN"));
    ASSERT_NE (tool, nullptr);
    ASSERT_TRUE (waitFor ([tool] { return tool->getGadget() != nullptr; }));
    tool->autoInsert();
    ASSERT_TRUE (waitFor ([this] { return ! services.presenter->shown.empty(); }));
    EXPECT_EQ (services.presenter->shown.back().message,
               "No fingering chart for 3 of the 4 notes:\nE4 in bar 1: below the flute's range, F#4 to A#5\n"
               "G4 in bar 1: no fingering plays it comfortably on the six-hole flute, and the preset gives none\n"
               "C6 in bar 1: above the flute's range, F#4 to A#5");
    const auto positions = [this]
    {
        std::vector<int> at;
        sibelius->withSession ([&at] (manuscript::Session& s)
                               {
            for (const auto& g : s.getScore()->staves[0]->bars[0]->graphics)
                at.push_back (g->position); });
        return at;
    };
    ASSERT_TRUE (waitFor ([&positions] { return ! positions().empty(); }));
    EXPECT_EQ (positions(), std::vector<int> { 256 });
}
