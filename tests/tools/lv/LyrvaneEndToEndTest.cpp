#include "tests/tools/support/ToolEndToEnd.h"
#include "tools/lv/Lyrvane.h"
#include "tools/lv/window/LvGadget.h"

namespace
{
struct LyrvaneEndToEnd : qvtest::ToolEndToEnd
{
    // Summons Lyrvane on a G-major harp bar, selected, and waits for its window.
    lv::Lyrvane* summonOnAGMajorBar()
    {
        sibelius->withSession ([] (manuscript::Session& s)
                               {
            auto& score = *s.getScore();
            score.initialKey = std::make_shared<manuscript::FakeKeySignature> ("G", true);
            auto& staff = score.addStaff();
            staff.bars[0]->addNoteRest (0, { "C5" });
            staff.bars[0]->addNoteRest (768, { "C6" });
            score.selection->selectPassage (1, 1, 1, 1); });
        auto* tool = dynamic_cast<lv::Lyrvane*> (summon ("LV"));
        if (tool == nullptr || ! waitFor ([tool]
                                          { return tool->getGadget() != nullptr; }))
            return nullptr;
        return tool;
    }

    juce::StringArray textsOfFirstBar()
    {
        juce::StringArray texts;
        sibelius->withSession ([&] (manuscript::Session& s)
                               {
            for (const auto& text : s.getScore()->staves[0]->bars[0]->texts)
                texts.add (text->styleId + " " + text->withFormatting); });
        return texts;
    }
};
} // namespace

TEST_F (LyrvaneEndToEnd, SummonedOnAGMajorBarSetsThePedalsOfTheKey)
{
    auto* tool = summonOnAGMajorBar();
    ASSERT_NE (tool, nullptr);
    EXPECT_EQ (tool->getState().getPedaling().toString(), "----#--");
    EXPECT_TRUE (sibelius->getFailures().isEmpty()) << sibelius->getFailures().joinIntoString ("\n");
}

TEST_F (LyrvaneEndToEnd, InsertDiagramWritesThePedalTextOnceAndKeepsDrawingOn)
{
    auto* tool = summonOnAGMajorBar();
    ASSERT_NE (tool, nullptr);
    tool->insertDiagram();
    const juce::String expected = "text.staff.technique \\fOpus Text Std\\MMMOMNMM";
    ASSERT_TRUE (waitFor ([&]
                          { return textsOfFirstBar() == juce::StringArray (expected); }))
        << textsOfFirstBar().joinIntoString ("\n");

    // Again with every pedal flat: the diagram is replaced, not added to.
    tool->getState().setPedaling (lv::LvPedaling::fromString ("bbbbbbb"));
    tool->insertDiagram();
    ASSERT_TRUE (waitFor ([&]
                          { return textsOfFirstBar() == juce::StringArray ("text.staff.technique \\fOpus Text Std\\LLLOLLLL"); }))
        << textsOfFirstBar().joinIntoString ("\n");
    sibelius->withSession ([] (manuscript::Session& s)
                           { EXPECT_TRUE (s.getScore()->redraw); });
    EXPECT_TRUE (sibelius->getFailures().isEmpty()) << sibelius->getFailures().joinIntoString ("\n");
}
