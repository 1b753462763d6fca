/*
 * Runs Quellan against a simulated Sibelius and checks the score it leaves behind. Each test fills
 * a bar and selects it, summons the tool, sets its state directly and calls the action. The action
 * returns before the score has changed, so the test polls with waitFor until the result appears.
 * Score objects are reached through withSession, and each test ends by checking that the host
 * collected no failures.
 */
#include "tests/support/RunProgram.h"
#include "tests/tools/support/ToolEndToEnd.h"
#include "tools/qln/Quellan.h"
#include "tools/qln/window/QlnGadget.h"

namespace
{
struct QuellanEndToEnd : qvtest::ToolEndToEnd
{
    // No process named Sibelius runs here: the stand-in is the host.
    QuellanEndToEnd() { services.hosts.sibeliusRuns = [] { return true; }; }

    // Summons Quellan on a flute staff whose first bar holds F#4, Bb4 and A4,
    // with the bar selected, and waits for its window.
    qln::Quellan* summonOnAFluteBar()
    {
        // Positions 0, 256 and 512 are a quarter note apart in Sibelius's units. The selection
        // counts bars and staves from 1, while the vectors here count from 0.
        sibelius->withSession ([] (manuscript::Session& s)
                               {
            auto& score = *s.getScore();
            auto& staff = score.addStaff();
            staff.bars[0]->addNoteRest (0, { "F#4" });
            staff.bars[0]->addNoteRest (256, { "Bb4" });
            staff.bars[0]->addNoteRest (512, { "A4" });
            score.selection->selectPassage (1, 1, 1, 1); });
        // Null when what was summoned isn't Quellan; the test below then stops before the window
        // is waited for.
        auto* tool = dynamic_cast<qln::Quellan*> (summon ("QLN"));
        if (tool == nullptr || ! waitFor ([tool]
                                          { return tool->getGadget() != nullptr; }))
            return nullptr;
        return tool;
    }

    std::vector<std::shared_ptr<manuscript::FakeGraphic>> graphicsOfFirstBar()
    {
        // Copies the shared pointers out, so the charts can be examined after the session callback
        // has returned.
        std::vector<std::shared_ptr<manuscript::FakeGraphic>> graphics;
        sibelius->withSession ([&] (manuscript::Session& s)
                               { graphics = s.getScore()->staves[0]->bars[0]->graphics; });
        return graphics;
    }
};

// xmllint's verdict on the text: 0 when it is well-formed XML.
int xmllintExitCode (const juce::File& folder, const juce::String& text)
{
    const auto file = folder.getChildFile ("chart.svg");
    file.replaceWithText (text);
    // With --noout xmllint parses the text but prints no document, so the exit code carries the
    // verdict.
    return qvtest::runProgram ({ "xmllint", "--noout", file.getFullPathName() }, 10000).exitCode;
}
} // namespace

TEST_F (QuellanEndToEnd, InsertPlacesTheChartOfTheFingeringAsAWellFormedSvg)
{
    auto* tool = summonOnAFluteBar();
    ASSERT_NE (tool, nullptr);
    tool->getState().setFingering (qln::QlnFingering::fromString ("1H0000"));
    tool->getState().setFluteType (qln::QlnFluteType::fromString ("SixHole"));
    // The chart comes from the state set just above: hole 0 covered, hole 1 half covered and four
    // open.
    tool->insertDiagram();
    ASSERT_TRUE (waitFor ([this]
                          { return ! graphicsOfFirstBar().empty(); }));

    const auto graphics = graphicsOfFirstBar();
    ASSERT_EQ (graphics.size(), 1u);
    const auto svg = graphics[0]->content;
    EXPECT_EQ (graphics[0]->position, 0);
    // A real parser judges the whole text; the checks after it only look for single fragments.
    EXPECT_EQ (xmllintExitCode (home.getHome(), svg), 0) << svg;
    // Hole 0 filled, hole 1 half filled, the lower hand below its gap.
    EXPECT_TRUE (svg.contains ("<circle cx='7.09' cy='13' r='2.5' fill='black'")) << svg;
    EXPECT_TRUE (svg.contains ("<path d='M7.06,21.7a2.34,2.34,0,0,1,0-4.67Z'")) << svg;
    EXPECT_TRUE (svg.contains ("cy='36' r='2.5' fill='none'")) << svg;

    // A second chart at the same place replaces the first.
    tool->getState().setFingering (qln::QlnFingering::fromString ("111111"));
    tool->insertDiagram();
    ASSERT_TRUE (waitFor ([this]
                          {
        // The count is already 1 before the second insert, so waiting for it alone would succeed
        // at once. M7.06 begins the half-covered shape, which 111111 doesn't have, so its absence
        // shows that the new chart has arrived.
        const auto now = graphicsOfFirstBar();
        return now.size() == 1 && ! now[0]->content.contains ("M7.06"); }));
    sibelius->withSession ([] (manuscript::Session& s)
                           {
        const auto& executed = s.getRecord().executed;
        EXPECT_NE (std::find (executed.begin(), executed.end(), "optimize_staff_spacing"), executed.end()); });
    EXPECT_TRUE (sibelius->getFailures().isEmpty()) << sibelius->getFailures().joinIntoString ("\n");
}

TEST_F (QuellanEndToEnd, AutoChartsEveryNoteThePresetFingersAndSelectOnlyChartsKeepsThem)
{
    auto* tool = summonOnAFluteBar();
    ASSERT_NE (tool, nullptr);
    tool->getState().setFluteType (qln::QlnFluteType::fromString ("SixHole"));
    tool->autoInsert();
    // The factory preset fingers F#4, A#4 and A4; Bb4 finds A#4's chart
    // (it once got none, the preset spelling no flats).
    ASSERT_TRUE (waitFor ([this]
                          { return graphicsOfFirstBar().size() == 3; }, 15000)) // two round trips to the host
        << graphicsOfFirstBar().size() << " charts; " << sibelius->getFailures().joinIntoString ("\n");
    // Waits for a fourth chart that must not come; running out of time is the result wanted here.
    EXPECT_FALSE (waitFor ([this]
                           { return graphicsOfFirstBar().size() > 3; }, 300));
    const auto graphics = graphicsOfFirstBar();
    // The charts lie at the positions of their notes, in the same order.
    EXPECT_EQ (graphics[0]->position, 0);
    EXPECT_EQ (graphics[1]->position, 256);
    EXPECT_EQ (graphics[2]->position, 512);
    // indexOf gives -1 when the text is absent: with every hole covered nothing is drawn unfilled.
    EXPECT_EQ (graphics[0]->content.indexOf ("fill='none'"), -1) << graphics[0]->content; // 111111
    // The first and last match are at the same index when no more than one hole is left open.
    for (const auto& oneOpen : { graphics[1], graphics[2] }) // 111101, 111110
        EXPECT_EQ (oneOpen->content.indexOf ("fill='none'"), oneOpen->content.lastIndexOf ("fill='none'")) << oneOpen->content;

    tool->selectDiagrams();
    ASSERT_TRUE (waitFor ([this]
                          {
        // The count is checked along with the flags, so selecting must neither remove a chart nor
        // add one.
        const auto now = graphicsOfFirstBar();
        return now.size() == 3 && now[0]->selected && now[1]->selected && now[2]->selected; }));
    sibelius->withSession ([] (manuscript::Session& s)
                           {
        // The bar was selected as a passage before. Now the selection is a plain list without
        // notes, so only the charts are left in it.
        const auto& selection = *s.getScore()->selection;
        EXPECT_FALSE (selection.isPassage);
        EXPECT_TRUE (selection.noteRests.empty()); });
    EXPECT_TRUE (sibelius->getFailures().isEmpty()) << sibelius->getFailures().joinIntoString ("\n");
}

TEST_F (QuellanEndToEnd, TransposeToNakaiAddsFourSharpsColoursTheUncomfortableNoteAndSpellsFlatsAsSharps)
{
    sibelius->withSession ([] (manuscript::Session& s)
                           {
        // Builds its own bar, because the first note has to be G4, the one that gets coloured,
        // instead of F#4.
        auto& score = *s.getScore();
        auto& staff = score.addStaff();
        staff.bars[0]->addNoteRest (0, { "G4" });
        // The accidental of -1 marks the flat as written, so the change to A#4 below is a
        // respelling of the same pitch.
        staff.bars[0]->addNoteRest (256, { "Bb4" }).notes[0]->accidental = -1; // a written flat
        staff.bars[0]->addNoteRest (512, { "A4" });
        score.selection->selectPassage (1, 1, 1, 1); });
    auto* tool = dynamic_cast<qln::Quellan*> (summon ("QLN"));
    ASSERT_NE (tool, nullptr);
    ASSERT_TRUE (waitFor ([tool]
                          { return tool->getGadget() != nullptr; }));
    // The key is given without an octave, and the notes are changed on their own staff rather than
    // on a new one.
    tool->getState().setTransposeFluteKey ("F#");
    tool->getState().setTransposeIntoNewPart (false);
    tool->getState().setTransposeDirection (qln::TransposeDirection::fromString ("NakaiTab"));
    tool->transpose();

    ASSERT_TRUE (waitFor ([this]
                          {
        // Counted inside the session and carried out by reference, because the callback itself
        // returns nothing to the wait.
        size_t keys = 0;
        sibelius->withSession ([&] (manuscript::Session& s)
                               { keys = s.getScore()->staves[0]->bars[0]->keySignatures.size(); });
        return keys == 1u; }));
    sibelius->withSession ([] (manuscript::Session& s)
                           {
        auto& score = *s.getScore();
        const auto& bar = *score.staves[0]->bars[0];
        EXPECT_EQ (bar.keySignatures[0]->asText(), "E major"); // four sharps, on this staff alone
        EXPECT_TRUE (score.systemStaff->bars[0]->keySignatures.empty());
        // G4 turns red and the note after it keeps 0, so the colour goes to the single note and
        // not to the bar.
        EXPECT_EQ (bar.noteRests[0]->notes[0]->colorRed, 255); // MIDI 67
        EXPECT_EQ (bar.noteRests[1]->notes[0]->colorRed, 0);
        EXPECT_EQ (bar.noteRests[1]->describe(), "A#4");
        EXPECT_EQ (bar.noteRests[2]->describe(), "A4");
        // Redrawing must be on again once the transposition is done.
        EXPECT_TRUE (score.redraw); });
    EXPECT_TRUE (sibelius->getFailures().isEmpty()) << sibelius->getFailures().joinIntoString ("\n");
}
