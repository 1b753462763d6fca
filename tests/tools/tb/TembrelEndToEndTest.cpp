/*
 * Checks the tool from its button to the written score, and its window from a saved state file to
 * the next one. The first test builds a score in the fixture's session, clicks the main button,
 * waits for notes to arrive and compares them with the tool's own tree. The session is reached
 * only through withSession, so the score pointer is kept outside the lambdas that fill and read
 * it. The second test needs no host: it seeds a state file, opens, moves, closes and reopens the
 * window, then destroys the tool and reads the file back.
 */
#include "tools/tb/Tembrel.h"
#include "tools/tb/window/TbGadget.h"

#include "tests/support/RunProgram.h"
#include "tests/tools/support/ToolEndToEnd.h"

namespace
{
using TembrelEndToEnd = qvtest::ToolEndToEnd;

// Keeps the order of the bar's note list; the callers take front(), so the bar must hold a note.
std::vector<int> pitchesOf (const manuscript::FakeBar& bar)
{
    std::vector<int> pitches;
    for (const auto& n : bar.notes)
        pitches.push_back (n->pitch);
    return pitches;
}
} // namespace

TEST_F (TembrelEndToEnd, TheMainButtonWritesTheLineIntoTheTopStaffsBars)
{
    std::shared_ptr<manuscript::FakeScore> score;
    sibelius->withSession ([&] (manuscript::Session& s)
                           {
        score = s.getScore();
        // Three bars of four quarters (256 each); the third stays outside the selection to show
        // where writing stops.
        score->setBarLengths ({ 1024, 1024, 1024 });
        auto& bass = score->addStaff();
        auto& other = score->addStaff();
        auto& c7 = bass.bars[0]->addGuitarFrame (0);
        c7.name = "C7";
        c7.suffixes = { "7" };
        c7.closePitches = { 48, 52, 55, 58 };
        auto& alt = bass.bars[1]->addGuitarFrame (0);
        alt.name = "F7alt";
        // F3 in both scales: 53 in semitones, 31 in letter steps, where C4 is 35. The C7 above
        // leaves its root and bass at the frame's defaults.
        alt.chromaticRoot = alt.chromaticBass = 53;
        alt.diatonicRoot = alt.diatonicBass = 31;
        alt.suffixes = { "7", "alt" };
        // These are the tones of a plain F7 (F A C Eb); only the "alt" suffix tells of the
        // alteration.
        alt.closePitches = { 53, 57, 60, 63 };
        // A note that must go: the listed bars are emptied first.
        auto old = std::make_shared<manuscript::FakeNote>();
        // The note goes straight into the bar's list, so its link back to the bar is set by hand.
        old->bar = bass.bars[0];
        bass.bars[0]->notes.push_back (old);
        // A chord on the second selected staff, so that staff staying empty is not merely for want
        // of a chord.
        other.bars[0]->addGuitarFrame (0).closePitches = { 48, 52, 55 };
        score->selection->selectPassage (1, 2, 1, 2); });

    auto* tool = dynamic_cast<tb::Tembrel*> (summon ("TB"));
    ASSERT_NE (tool, nullptr);
    ASSERT_NE (tool->getGadget(), nullptr);
    EXPECT_TRUE (tool->getGadget()->isOnDesktop());

    tool->getGadget()->getBody().mainButton.onClick();
    // The wait watches bar 2, because bar 1 already holds the old note and would look written at
    // once.
    ASSERT_TRUE (waitFor ([&]
                          {
        bool written = false;
        sibelius->withSession ([&] (manuscript::Session&) { written = ! score->staves[0]->bars[1]->notes.empty(); });
        return written; }))
        << sibelius->getFailures().joinIntoString ("\n");

    sibelius->withSession ([&] (manuscript::Session& s)
                           {
        const auto& bass = *score->staves[0];
        // Exactly the line the tool generated, bar by bar, spelled as it spelled it.
        for (int bar = 1; bar <= 2; ++bar)
        {
            SCOPED_TRACE (bar);
            // Bars count from 1 in the score, while the tree's children count from 0.
            const auto generated = tool->getScore().getTree().getChildWithName (tb::ids::STAFF_LIST).getChild (0)
                                       .getChildWithName (tb::ids::STAFF_BAR_LIST).getChild (bar - 1).getChildWithName (tb::ids::NOTE_LIST);
            const auto& written = bass.bars[(size_t) bar - 1]->notes;
            // Fatal on a mismatch, since the loop below indexes the written notes by the generated
            // count.
            ASSERT_EQ ((int) written.size(), generated.getNumChildren());
            for (int i = 0; i < generated.getNumChildren(); ++i)
            {
                const tb::Note note (generated.getChild (i));
                EXPECT_EQ (written[(size_t) i]->pitch, note.getPitch());
                EXPECT_EQ (written[(size_t) i]->position, note.getPosition());
                EXPECT_EQ (written[(size_t) i]->diatonicPitch, note.getDiatonicPitch());
            }
        }
        // Each chord's bar starts on its bass note; the old note is gone.
        EXPECT_EQ (pitchesOf (*bass.bars[0]).front(), 48);
        EXPECT_EQ (pitchesOf (*bass.bars[1]).front(), 53);
        // 1024 / 256 gives four beats; a surviving old note would make five.
        EXPECT_EQ (bass.bars[0]->notes.size(), 4u);
        for (const auto& n : bass.bars[0]->notes)
            EXPECT_EQ (n->duration, 256);
        EXPECT_TRUE (bass.bars[2]->notes.empty()); // outside the passage
        EXPECT_TRUE (score->staves[1]->bars[0]->notes.empty()); // only the top staff is written
        EXPECT_TRUE (s.getRecord().messageBoxes.empty()); });
    EXPECT_TRUE (sibelius->getFailures().isEmpty()) << sibelius->getFailures().joinIntoString ("\n");
}

TEST (TembrelWindow, OpensWhereItWasLeftAndKeepsItsStateFile)
{
    qvtest::TempHome home;
    qvtest::TestServices services { home };
    const auto stateFile = services.paths().getTempDirectory().getChildFile ("Tembrel").getChildFile ("state.xml");
    ASSERT_TRUE (stateFile.getParentDirectory().createDirectory());
    // Half a position is no position: the window opens centred.
    ASSERT_TRUE (stateFile.replaceWithText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<STATE x=\"40\" jumpToFifthWeight=\"0.25\"/>\n"));

    auto tool = std::make_unique<LiveTool<tb::Tembrel>>();
    tool->adopt ({ .services = services.services() });
    tool->openInterface ({});
    ASSERT_NE (tool->getGadget(), nullptr);
    const auto centre = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->userArea.getCentre();
    // Had the lone x of 40 been used, the centre would lie at 40 + 210 / 2 = 145.
    EXPECT_NEAR (tool->getGadget()->getBounds().getCentreX(), centre.x, 1);
    EXPECT_EQ (tool->getGadget()->getBounds().getWidth(), 210);
    EXPECT_EQ (tool->getGadget()->getBounds().getHeight(), 316);
    EXPECT_FLOAT_EQ (tool->getGadget()->getHead().fifthKnob.value, 0.25f);

    tool->getGadget()->setTopLeftPosition (60, 70);
    // The gadget is gone after this, so the position must outlive it for the reopened window to
    // find it.
    tool->closeGadget();
    EXPECT_EQ (tool->getGadget(), nullptr);
    tool->openInterface ({}); // at once: the closing window must not take the new one with it
    ASSERT_TRUE (qvtest::runPostedMessages()); // the closed window's release
    ASSERT_NE (tool->getGadget(), nullptr);
    EXPECT_EQ (tool->getGadget()->getPosition(), juce::Point<int> (60, 70));
    tool->openInterface ({}); // an open window is kept, not built again
    EXPECT_EQ (tool->getGadget()->getPosition(), juce::Point<int> (60, 70));

    // Destroying the tool comes before reading the file, so whatever it saves on the way out is
    // included.
    tool.reset();
    const auto xml = juce::parseXML (stateFile);
    ASSERT_NE (xml, nullptr);
    EXPECT_TRUE (xml->hasTagName ("STATE"));
    EXPECT_EQ (xml->getIntAttribute ("x"), 60);
    EXPECT_EQ (xml->getIntAttribute ("y"), 70);
    // 0.25 is exact in binary, so it compares equal even after passing through a float.
    EXPECT_DOUBLE_EQ (xml->getDoubleAttribute ("jumpToFifthWeight"), 0.25);
    const auto text = stateFile.loadFileAsString();
    // The seeded file had bare line feeds, so finding CR LF shows it was rewritten; it also keeps
    // a file without line breaks from passing the next check.
    EXPECT_TRUE (text.contains ("\r\n"));
    EXPECT_FALSE (text.replace ("\r\n", "").containsChar ('\n')); // every line ends in CR LF
    // Needs xmllint on the machine: a failed start is told apart from a file that does not parse.
    const auto xmllint = qvtest::runProgram ({ "xmllint", "--noout", stateFile.getFullPathName() }, 10000);
    ASSERT_TRUE (xmllint.started);
    EXPECT_EQ (xmllint.exitCode, 0) << xmllint.err;
}
