#include "OxteraEndToEnd.h"
#include "tools/oxt/Oxtera.h"
#include "tools/oxt/tempo/ReplyAppliers.h"
#include "tools/oxt/model/Ids.h"

using namespace oxt;

namespace
{
/** The kit over the fixture score, counting the tool's hit points. */
struct OxteraEndToEnd : test::OxteraEndToEndBase
{
    // Counts the tool's copy of the list, not the host's, so a change shows only once a reply has
    // been applied.
    int hitPointsOf (Oxtera& tool) { return tool.getScore().getOrCreateHitPointList().getValueTree().getNumChildren(); }
};
} // namespace

TEST_F (OxteraEndToEnd, TheMenuEntryOpensTheScoreAndAClosingStoresItsDataInTheScore)
{
    const auto menu = call ("QV_Oxtera", "Initialize");
    ASSERT_TRUE (menu.returned());
    sibelius->withSession ([] (manuscript::Session& s)
                           {
        ASSERT_EQ (s.getRecord().menuEntries.size(), 1u);
        EXPECT_EQ (s.getRecord().menuEntries[0].text, "Oxtera 2026.11.20"); });

    // The summoned tool is usable before its window exists; the wait below makes sure the score
    // has been opened.
    auto* tool = dynamic_cast<Oxtera*> (summon ("OXT"));
    ASSERT_NE (tool, nullptr);
    ASSERT_TRUE (waitFor ([&]
                          { return tool->getKeyEditorWin() != nullptr; }))
        << sibelius->getFailures().joinIntoString ("\n");
    Staff flute (tool->getScore().getStaff (1));
    ASSERT_TRUE (flute.isValid());
    EXPECT_EQ (flute.getName(), "Flute");
    EXPECT_TRUE (Staff (tool->getScore().getStaff (2)).isValid());
    EXPECT_EQ (hitPointsOf (*tool), 2);
    EXPECT_EQ (tool->getTransport().getPlayLineDelayMillis(), 1000) << "NotePerformer";

    // Picking the entry again closes the window, storing the score's section
    // and the staves' texts (the flute's now names another lane).
    flute.getOrCreateStaffMetaData().setShowLane (LaneType::Automation);
    // With the window already open, this call closes it at once, but the stores it causes arrive
    // later and have to be waited for.
    tool->openInterface ({});
    EXPECT_EQ (tool->getKeyEditorWin(), nullptr);
    ASSERT_TRUE (waitFor ([&]
                          { return inHost ([&]
                                           { return score->otherInformation.contains ("windowState"); }); }))
        << sibelius->getFailures().joinIntoString ("\n");
    // Takes no session itself, so it has to be called from within inHost. It returns an empty
    // string when the bar has no such text.
    const auto tagOfFirstBar = [this]
    {
        juce::String tag;
        for (const auto& t : score->staves[0]->bars[0]->texts)
            if (t->getPlainText().startsWith ("~[OXT]"))
                tag = t->getPlainText();
        return tag;
    };
    // The score's section and the staves' texts are separate stores, so seeing windowState does
    // not prove that the flute's tag has been written.
    ASSERT_TRUE (waitFor ([&]
                          { return inHost ([&]
                                           { return score->otherInformation.contains ("windowState")
                                                    && tagOfFirstBar().contains ("Automation"); }); }));
    EXPECT_TRUE (inHost ([&]
                         { return score->otherInformation.contains ("[Oxtera:BEGIN]"); }));
    EXPECT_TRUE (sibelius->getFailures().isEmpty()) << sibelius->getFailures().joinIntoString ("\n");
}

TEST_F (OxteraEndToEnd, UndoRunsTheHostsCommandAndHitPointsAnswerTheirList)
{
    auto* tool = dynamic_cast<Oxtera*> (summon ("OXT"));
    ASSERT_NE (tool, nullptr);
    ASSERT_TRUE (waitFor ([&]
                          { return tool->getKeyEditorWin() != nullptr; }));
    // Taken before the undo, as the test looks for exactly one more note.
    const auto notesBefore = Staff (tool->getScore().getStaff (2)).getNoteListSt().getNumChildren();

    sibelius->withSession ([this] (manuscript::Session& s)
                           { s.getHost().onExecute = [this] (const juce::String&)
                             { score->staves[1]->bars[0]->addNoteRest (0, 256, { 48 }); }; });
    tool->sendUndo();
    ASSERT_TRUE (waitFor ([&]
                          { return Staff (tool->getScore().getStaff (2)).getNoteListSt().getNumChildren() == notesBefore + 1; }))
        << sibelius->getFailures().joinIntoString ("\n");
    sibelius->withSession ([] (manuscript::Session& s)
                           { EXPECT_EQ (juce::StringArray (s.getRecord().executed.data(), (int) s.getRecord().executed.size()).joinIntoString (","), "undo"); });

    actions::AddHitPoint add;
    // The record is label;bar,position, so this puts "Start" at the beginning of bar 1 and takes
    // the list from 2 to 3.
    actions::setArgWithDataStr (add, "Start;1,0");
    // The reply handler is set before sending, and it is what updates the tool's list.
    add.setOnResponse ([tool] (juce::var reply)
                       { actions::applyTempoActionHitPointsReply (reply, *tool); });
    tool->sendAction (add, false);
    ASSERT_TRUE (waitFor ([&]
                          { return hitPointsOf (*tool) == 3; }));

    // A malformed record leaves the tool's list as the score has it.
    actions::DeleteHitPoint broken;
    actions::setArgWithDataStr (broken, "");
    // The count is 3 both before and after this action, so only a flag can tell that the reply has
    // come. The flag is captured by reference and stays in scope during the wait.
    bool answered = false;
    broken.setOnResponse ([tool, &answered] (juce::var reply)
                          {
        actions::applyTempoActionHitPointsReply (reply, *tool);
        answered = true; });
    tool->sendAction (broken, false);
    ASSERT_TRUE (waitFor ([&]
                          { return answered; }));
    EXPECT_EQ (hitPointsOf (*tool), 3);
    EXPECT_TRUE (sibelius->getFailures().isEmpty()) << sibelius->getFailures().joinIntoString ("\n");
}
