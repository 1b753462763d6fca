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

TEST_F (LyrvaneEndToEnd, ApplyFromC5ToC6WritesTheRunTheLineTheSlurAndThePlaybackTexts)
{
    auto* tool = summonOnAGMajorBar();
    ASSERT_NE (tool, nullptr);
    tool->apply();
    ASSERT_TRUE (waitFor ([this]
                          {
        bool written = false;
        sibelius->withSession ([&] (manuscript::Session& s)
                               { written = ! s.getScore()->staves[0]->bars[0]->lines().empty(); });
        return written; }, 15000)) // a loaded machine takes its time over the whole run
        << sibelius->getFailures().joinIntoString ("\n");

    sibelius->withSession ([] (manuscript::Session& s)
                           {
        const auto& score = *s.getScore();
        const auto& bar = *score.staves[0]->bars[0];
        // Sixteenths from the source, one string further each; the pedals
        // sharpen the F; the eighth chord only closes the beam, on the last
        // string before the destination's (a hidden C6 wrote the octave's
        // target twice).
        juce::StringArray run;
        for (const auto& nr : bar.noteRests)
        {
            const auto& top = *nr->notes.back();
            run.add (juce::String (nr->position) + ":" + nr->describe() + (top.hidden ? " hidden" : ""));
        }
        // The F sounds sharp as written: its pitch is the pedal's (the host's
        // Accidental is read-only), its accidental shown as a reminder.
        EXPECT_EQ (run.joinIntoString (" "), "0:C5 16:D5 32:E5 48:F#5 64:G5 80:A5 96:B5 112:B5 hidden 768:C6");
        EXPECT_EQ (bar.noteRests[3]->notes.back()->accidentalStyle, 2);
        for (size_t i = 0; i + 1 < bar.noteRests.size(); ++i)
            EXPECT_EQ (bar.noteRests[i]->duration, 16);

        // The line from the last shown chord to the destination, the slur from the first.
        juce::StringArray lines;
        for (const auto& line : bar.lines())
            lines.add (line->styleId + " " + juce::String (line->position) + "+" + juce::String (line->duration));
        EXPECT_EQ (lines.joinIntoString (", "), "line.staff.slur.up 0+768, line.staff.plain 96+672");

        // Six strings sound between the two: a note-on and a note-off for each.
        // They stand on whole ticks, a seventh of the way apart; the F
        // string sounds sharp.
        juce::StringArray commands;
        for (const auto& text : bar.texts)
            if (text->getPlainText().startsWith ("~N"))
                commands.add (juce::String (text->position) + ":" + text->getPlainText());
        EXPECT_EQ (commands.size(), 12) << commands.joinIntoString (" ");
        EXPECT_TRUE (commands.contains ("110:~N74,64")) << commands.joinIntoString (" ");
        EXPECT_TRUE (commands.contains ("219:~N74,0")) << commands.joinIntoString (" ");
        EXPECT_TRUE (commands.contains ("329:~N78,64")) << commands.joinIntoString (" ");
        EXPECT_TRUE (score.redraw); });
    EXPECT_TRUE (sibelius->getFailures().isEmpty()) << sibelius->getFailures().joinIntoString ("\n");
}
