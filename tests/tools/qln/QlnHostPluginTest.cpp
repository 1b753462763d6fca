#include "platform/TextDecoding.h"
#include "resources/EmbeddedResources.h"
#include "tests/hosts/manuscript/JsonBridge.h"
#include "tests/hosts/manuscript/Session.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

namespace
{
/** The stand-in Sibelius with the engine plug-in and Quellan's, over one
    flute staff, its first bar selected. */
struct QlnHostPlugin : ::testing::Test
{
    // Must stay declared before session: members are initialised in declaration order, and
    // options() reads this folder while session is being built.
    qvtest::TempFolder folder;
    manuscript::Session session { options() };
    manuscript::FakeBar* bar = nullptr;

    manuscript::HostOptions options()
    {
        manuscript::HostOptions o;
        o.userSibeliusFolder = folder.get();
        // Where the kit would have installed itself: the charts' temporary folder lies below.
        folder.get().getChildFile ("Plugins/(S) Quorvia Tools/App").createDirectory();
        return o;
    }

    QlnHostPlugin()
    {
        for (const auto* name : { "KWE", "QV_Quellan" })
        {
            const auto bytes = resources::load (std::string ("sibelius/") + name + ".plg");
            // Load errors are added as non-fatal failures, since GoogleTest's ASSERT macros cannot
            // be used in a constructor.
            for (const auto& e : session.load (name, platform::decodeText (bytes.data(), bytes.size())))
                ADD_FAILURE() << e.toString();
        }
        auto& score = *session.getScore();
        bar = score.addStaff().bars[0].get();
        score.selection->selectPassage (1, 1, 1, 1);
    }

    // An empty argJson passes no argument at all, while the text "null" passes one argument that
    // holds null.
    juce::var call (const char* method, const juce::String& argJson = {})
    {
        std::vector<manuscript::Value> args;
        if (argJson.isNotEmpty())
            args.push_back (manuscript::JsonBridge::fromJson (session.getHost(), juce::JSON::parse (argJson)));
        const auto result = session.call ("QV_Quellan", method, args);
        EXPECT_EQ (result.outcome, manuscript::CallResult::Outcome::returned) << method << ": " << result.error.toString();
        return manuscript::JsonBridge::toJson (result.value);
    }
};

TEST_F (QlnHostPlugin, AFiveHoleChartReadsFiveCharactersAtItsOwnCentres)
{
    call ("insertDiagram", R"({"fingering": "1H000H", "fluteType": "FiveHole"})");
    ASSERT_EQ (bar->graphics.size(), 1u);
    const auto svg = bar->graphics[0]->content;
    juce::StringArray centres;
    // Each pass adds the value after the first cy=' and then cuts rest just behind that marker, so
    // the next pass finds the following circle and the loop ends when none is left.
    for (auto rest = svg; rest.contains ("cy='"); rest = rest.fromFirstOccurrenceOf ("cy='", false, false))
        centres.add (rest.fromFirstOccurrenceOf ("cy='", false, false).upToFirstOccurrenceOf ("'", false, false));
    EXPECT_EQ (centres.joinIntoString (" "), "16 22.5 35 41.5 48");
    // Only hole 1 is half filled: the sixth character has no hole.
    EXPECT_EQ (svg.indexOf ("M7.06,"), svg.lastIndexOf ("M7.06,"));
    // Equal first and last indexes also hold when the path is absent (both -1), so this line
    // proves that it is there, close to the second centre, 22.5.
    EXPECT_TRUE (svg.contains ("M7.06,24.7a")) << svg;
}

TEST_F (QlnHostPlugin, ATiedChainOfOnePitchIsOneNoteAndAnotherPitchStartsAnother)
{
    bar->addNote (0, 66, 256, true);
    bar->addNote (256, 66, 256, true); // tied on to a note of another pitch
    bar->addNote (512, 69, 256);
    const auto notes = call ("autoInsert", "null"); // the kit always hands an argument
    // The notes at 0 and 256 share pitch 66 and merge into one entry; the tie out of 256 does not
    // pull in pitch 69 at 512.
    ASSERT_EQ (notes.size(), 2);
    EXPECT_EQ ((int) notes[0]["position"], 0);
    EXPECT_EQ ((int) notes[1]["position"], 512);
    // The name carries no octave of its own: the plug-in adds it once.
    EXPECT_EQ (notes[0]["nameOct"].toString(), "F#4");
    EXPECT_EQ (notes[1]["nameOct"].toString(), "A4");
    EXPECT_EQ ((int) notes[1]["staff"], 1);
    EXPECT_EQ ((int) notes[1]["bar"], 1);
}

TEST_F (QlnHostPlugin, TransposeWithoutAPassageIsRefusedWithDrawingOn)
{
    // The fixture selected a bar, so the selection has to be emptied to reach the refusal.
    session.getScore()->selection->clear();
    const auto refused = call ("transpose", R"({"fluteKey": "F#", "intoNewPart": false, "newPartPlace": "Below", "newPartSize": "Small",
        "direction": "NakaiTab", "playableNotesInfo": {"lowestPitch": 66, "highestPitch": 82, "uncomfortablePitches": [67]},
        "transposeInterval": {"degree": 0, "type": "5"}, "concertOctaves": -4})");
    EXPECT_EQ (refused, juce::var (false));
    EXPECT_EQ (session.getRecord().messageBoxes, std::vector<juce::String> { "Please select a passage to transpose first." });
    EXPECT_TRUE (session.getScore()->redraw);
}
} // namespace
