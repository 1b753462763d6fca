/*
 * Runs the embedded plug-in code in a simulated manuscript session and checks the pitch list it
 * encodes for one chord symbol, first with the "alt" suffix and then without. A small extra
 * plug-in written in the test is the bridge: it finds the chord in the score and hands it to the
 * encoder.
 */
#include "platform/TextDecoding.h"
#include "resources/EmbeddedResources.h"
#include "tests/hosts/manuscript/FakeScore.h"
#include "tests/hosts/manuscript/TestPlugins.h"

// Tembrel's plug-in sends an altered seventh chord (a "7" and an "alt"
// suffix) as root, major third, augmented fifth, minor seventh, flat ninth
// and sharp eleventh; nothing asserted that list before.
TEST (TbAlteredChord, TheAlteredSeventhSendsItsSixPitches)
{
    manuscript::Session session;
    for (const auto* name : { "KWE", "QV_Tembrel" })
    {
        const auto bytes = resources::load ((juce::String ("sibelius/") + name + ".plg").toStdString());
        mstest::loadOk (session, name, platform::decodeText (bytes.data(), bytes.size()));
    }
    // Returns from inside the loop, so the first chord symbol of bar 1 on staff 1 is the one
    // encoded. With none there the result is null, which would fail the comparison below.
    mstest::loadOk (session, "T", mstest::pluginText ({ { "Pitches", "() {\n"
                                                                     "\tfor each GuitarFrame gf in Sibelius.ActiveScore.NthStaff(1).NthBar(1) {\n"
                                                                     "\t\tencoder = QV_Tembrel.ScoreEncoder();\n"
                                                                     "\t\treturn encoder.encodePitchList(gf);\n"
                                                                     "\t}\n"
                                                                     "\treturn null;\n}" } }));
    auto& score = *session.getScore();
    score.setBarLengths ({ 1024 });
    auto& chord = score.addStaff().bars[0]->addGuitarFrame (0);
    chord.name = "C7alt";
    chord.chromaticRoot = chord.chromaticBass = 48;
    chord.diatonicRoot = chord.diatonicBass = 28;
    chord.suffixes = { "7", "alt" };
    // These hold the plain fifth, 55, and no ninth or eleventh, so the altered list can't be a
    // copy of them.
    chord.closePitches = { 48, 52, 55, 58 };

    const auto altered = session.call ("T", "Pitches", {});
    ASSERT_TRUE (altered.returned()) << altered.error.toString();
    // Counted from the root 48, the offsets are 0, 4, 8, 10, 13 and 18. The pitches arrive as
    // strings, hence the quotes.
    EXPECT_EQ (mstest::json (altered.value), R"(["48", "52", "56", "58", "61", "66"])");

    // Without "alt" the chord's own close-position pitches go.
    chord.suffixes = { "7" };
    // The same chord object was changed in place, and the second call reads the score afresh.
    const auto plain = session.call ("T", "Pitches", {});
    ASSERT_TRUE (plain.returned()) << plain.error.toString();
    EXPECT_EQ (mstest::json (plain.value), R"(["48", "52", "55", "58"])");
}
