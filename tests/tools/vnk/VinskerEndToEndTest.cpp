#include "tests/hosts/manuscript/Host.h"
#include "tests/tools/support/ToolEndToEnd.h"
#include "tools/vnk/Vinsker.h"
#include "tools/vnk/window/VnkGadget.h"

namespace
{
struct VinskerEndToEnd : qvtest::ToolEndToEnd
{
    std::shared_ptr<manuscript::FakeScore> score;
    // Replaced each time the template is opened, so after a full run it holds the part made last.
    std::shared_ptr<manuscript::FakeScore> lastPart;
    // Declared before templateFile, whose initializer builds a path from it.
    qvtest::TempFolder scores;
    juce::File templateFile = scores / "Template.sib";

    // A score of three bars with a two-staff piano and a violin, saved in
    // the temporary folder beside a part template of one staff whose bar 1
    // moves bar numbers two steps left; the spacing command lays a part out
    // two bars a system, and "add_stave_below" adds a staff.
    void prepare()
    {
        templateFile.replaceWithText ("template");
        sibelius->withSession ([&] (manuscript::Session& s)
                               {
            score = s.getScore();
            score->fileName = (scores / "Duo.sib").getFullPathName();
            score->setBarLengths ({ 1024, 1024, 768 });
            for (const auto* name : { "Piano", "Piano", "Violin" })
                score->addStaff().fullName = name;
            // Joins the first two staves into one instrument, so three staves give two parts:
            // index 0 for the piano, 1 for the violin.
            score->staves[0]->numStavesInSameInstrument = 2;
            score->staves[1]->bars[1]->addNoteRest (0, 256, { 43 });
            score->staves[2]->bars[2]->addNoteRest (0, 256, { 79 });
            auto& host = s.getHost();
            host.describeScore = [this] (const juce::String& path)
            {
                if (path != templateFile.getFullPathName())
                    return std::shared_ptr<manuscript::FakeScore>();
                // A new score for each opening, so changes made to one part cannot show up in the
                // next.
                lastPart = std::make_shared<manuscript::FakeScore>();
                lastPart->setBarLengths ({ 1024, 1024 });
                lastPart->addStaff();
                lastPart->systemStaff->bars[0]->addText (0, "~[VKS:MOVE_BAR_NUMBERS:-2]", "text.system.plain");
                return lastPart;
            };
            host.onExecute = [&host] (const juce::String& command)
            {
                const auto active = host.getActiveScore();
                if (command == "add_stave_below")
                    active->addStaff();
                // Integer division puts bars 1 and 2 in system 0 and bars 3 and 4 in system 1, so
                // systems start at bars 1 and 3.
                if (command == "optimize_staff_spacing")
                    for (auto& bar : active->systemStaff->bars)
                        bar->system = (bar->number - 1) / 2;
            }; });
    }

    // What the stand-in recorded, read on its side.
    juce::String hostSaw (const std::function<juce::String (manuscript::HostRecord&)>& look)
    {
        // Filled by reference inside the callback, so this relies on withSession() having run it
        // before returning.
        juce::String seen;
        sibelius->withSession ([&] (manuscript::Session& s)
                               { seen = look (s.getRecord()); });
        return seen;
    }

    // Goes by index from 0 to the count less one, which fits the gapless list that this score
    // gives.
    juce::String statuses (vnk::Vinsker& tool)
    {
        juce::StringArray found;
        for (int i = 0; i < tool.getScoreState().getPartCount(); ++i)
            found.add (vnk::ExportStatusText::toString (tool.getScoreState().findPartByIndex (i).getExportStatus()));
        return found.joinIntoString (",");
    }
};
} // namespace

// Makes two runs with one tool: the first without a template, to see the refusal, the second with
// it, to see the parts.
TEST_F (VinskerEndToEnd, CreatesAPartScorePerInstrumentFromTheTemplate)
{
    prepare();
    auto* tool = dynamic_cast<vnk::Vinsker*> (summon ("VNK"));
    ASSERT_NE (tool, nullptr);
    ASSERT_TRUE (waitFor ([tool]
                          { return tool->getScoreState().getPartCount() == 2; }))
        << sibelius->getFailures().joinIntoString ("\n");
    EXPECT_EQ (tool->getScoreState().findPartByIndex (0).getName(), "Piano");
    EXPECT_EQ (tool->getScoreState().findPartByIndex (1).getName(), "Violin");

    // Without a template the host says so and both parts stay pending.
    ASSERT_TRUE (waitFor ([tool]
                          { return tool->getGadget() != nullptr; }));
    tool->getState().setPartTemplateFile ({});
    tool->createParts();
    ASSERT_TRUE (waitFor ([tool]
                          { return tool->getScoreState().getProcedureExportStatus() == vnk::ExportStatus::Finished; }))
        << sibelius->getFailures().joinIntoString ("\n");
    EXPECT_EQ (statuses (*tool), "Pending,Pending");
    // The message stands twice because each part is asked for on its own: the refusal of the piano
    // does not stop the run from going on to the violin.
    EXPECT_EQ (hostSaw ([] (manuscript::HostRecord& r)
                        { return juce::StringArray (r.messageBoxes.data(), (int) r.messageBoxes.size()).joinIntoString ("|"); }),
               "Error: Please specify a template file first.|Error: Please specify a template file first.");
    tool->getState().setPartTemplateFile (templateFile.getFullPathName());
    // The status still reads Finished from the run before, so the wait below relies on
    // createParts() having moved it on by the time it returns.
    tool->createParts();
    ASSERT_TRUE (waitFor ([tool]
                          { return tool->getScoreState().getProcedureExportStatus() == vnk::ExportStatus::Finished; }))
        << sibelius->getFailures().joinIntoString ("\n");
    EXPECT_EQ (statuses (*tool), "Finished,Finished");

    const auto piano = scores / "parts/Piano.sib";
    const auto violin = scores / "parts/Violin.sib";
    EXPECT_TRUE (piano.existsAsFile());
    EXPECT_TRUE (violin.existsAsFile());
    // The part is made from the template's score but saved under another name, so the template
    // file must keep its text.
    EXPECT_EQ (templateFile.loadFileAsString(), "template");
    EXPECT_TRUE (read ([this]
                       { return score->redraw; }));

    // The violin's part (made last): one staff, the score's bars, its music.
    EXPECT_EQ (read ([this]
                     {
        // The score's three bars come first, and one of the template's two bars stays behind them:
        // 1024,1024,768 and then 1024. A pitch of -1 would mean that bar 3 does not hold exactly
        // one note.
        juce::StringArray lengths;
        for (const auto& bar : lastPart->systemStaff->bars)
            lengths.add (juce::String (bar->length));
        return juce::String ((int) lastPart->staves.size()) + " staff: " + lengths.joinIntoString (",")
               + " note " + juce::String (lastPart->staves[0]->bars[2]->notes.size() == 1 ? lastPart->staves[0]->bars[2]->notes[0]->pitch : -1); }),
               "1 staff: 1024,1024,768,1024 note 79");

    // Each part moved its system-start bar numbers (bars 1 and 3) two steps left.
    const auto moves = hostSaw ([] (manuscript::HostRecord& r)
                                {
        int filters = 0, lefts = 0;
        for (const auto& c : r.executed)
        {
            filters += c == "filter_bar_numbers" ? 1 : 0;
            lefts += c == "move_object_left_a_lot" ? 1 : 0;
        }
        return juce::String (filters) + " " + juce::String (lefts); });
    // Each part has four bars in two systems, so two system starts. Two parts give 2 x 2 = 4
    // filters, and two steps left for each give 8 moves.
    EXPECT_EQ (moves, "4 8");
}
