#include "tests/tools/support/ToolEndToEnd.h"
#include "tools/kr/Kelvra.h"
#include "tools/kr/window/KrGadget.h"

namespace
{
// One number per bar, bar 1 first; a position in the text is a bar number as long as each break
// type is a single digit.
juce::String breakTypes (qvhosts::SibeliusStandIn& sibelius)
{
    juce::StringArray types;
    sibelius.withSession ([&] (manuscript::Session& s)
                          {
        for (const auto& bar : s.getScore()->systemStaff->bars)
            types.add (juce::String (bar->breakType)); });
    return types.joinIntoString ("");
}

struct KelvraEndToEnd : qvtest::ToolEndToEnd
{
    // Summons Kelvra on a score of three pages (3 systems of 4 bars, 2 of 5,
    // 4 of 2) and waits for its window.
    kr::Kelvra* summonOnThreePages()
    {
        sibelius->withSession ([] (manuscript::Session& s)
                               { s.getScore()->setPages ({ { 4, 4, 4 }, { 5, 5 }, { 2, 2, 2, 2 } }); });
        // The cast gives null for no tool or one of another type, which the caller's ASSERT_NE
        // turns into a failure.
        auto* tool = dynamic_cast<kr::Kelvra*> (summon ("KR"));
        if (tool == nullptr || ! waitFor ([tool]
                                          { return tool->getGadget() != nullptr; }))
            return nullptr;
        return tool;
    }
};
} // namespace

TEST_F (KelvraEndToEnd, ShowsTheScriptOfTheScoreAndLaysItOutFromTheEditedOne)
{
    auto* tool = summonOnThreePages();
    ASSERT_NE (tool, nullptr);
    auto& editor = tool->getGadget()->getEditor();
    EXPECT_EQ (editor.getText(), "12a3 - 22a2 - 30a4");

    editor.setText ("12a1 - 30a2");
    editor.keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    // Page 2 is two systems of 9 bars, 13-21 and 22-30.
    const juce::String expected = juce::String ("111111111114") + "11111111" + "2" + "11111111" + "4";
    EXPECT_TRUE (waitFor ([&]
                          { return breakTypes (*sibelius) == expected; }))
        << breakTypes (*sibelius);
    sibelius->withSession ([] (manuscript::Session& s)
                           { EXPECT_TRUE (s.getScore()->redraw); });
    EXPECT_TRUE (sibelius->getFailures().isEmpty()) << sibelius->getFailures().joinIntoString ("\n");
}

TEST_F (KelvraEndToEnd, ABadEntryShowsTheAlertAndChangesNoBar)
{
    auto* tool = summonOnThreePages();
    ASSERT_NE (tool, nullptr);
    auto& editor = tool->getGadget()->getEditor();

    editor.setText ("12a3 - 20b2");
    tool->getGadget()->getApplyButton().onClick();
    EXPECT_EQ (services.presenter->messages(),
               juce::StringArray ("Could not recognize syntax of page 2: '20b2'. Remember to use [Last bar]a[SystemCount]"));

    // A good script sent after it is the first to reach the score.
    editor.setText ("30a1");
    editor.keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    // Bar 30 ends the only page, so a 4 there shows that the script has arrived. One system holds
    // the whole page, hence 29 ones before it.
    ASSERT_TRUE (waitFor ([&]
                          { return breakTypes (*sibelius).endsWith ("4"); }));
    EXPECT_EQ (breakTypes (*sibelius), "11111111111111111111111111111"
                                       "4");
}
