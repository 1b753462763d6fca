/*
 * Runs the stem tool against a simulated Sibelius through a stem's whole life: add it from a
 * selected passage, export it, store the list in the score, remove it again. The tool works
 * asynchronously, so each step presses a button or calls the tool, waits for the state to change
 * and only then looks at the score or the files. The score is reached through the host's session,
 * and the exported audio and stored XML are judged by the outside programs soxi and xmllint. The
 * steps build on one another and cannot be reordered.
 */
#include "tests/support/RunProgram.h"
#include "tests/tools/support/ToolEndToEnd.h"
#include "tools/vd/Vardex.h"
#include "tools/vd/window/VdGadget.h"

namespace
{
// Problems come back as text in brackets, so a failed comparison shows the reason instead of an
// empty string. A failing exit code is marked only for runs with input; otherwise the program's
// own output is compared as it is.
juce::String runProgram (const juce::StringArray& argv, const juce::String& input = {})
{
    qvtest::ProgramRun run;
    run.argv = argv;
    run.timeoutMs = 10000;
    if (input.isNotEmpty())
    {
        // xmllint reads the XML from its standard input.
        run.argv.add ("-");
        run.input = input;
    }
    const auto result = qvtest::runProgram (run);
    if (! result.started)
        return "(not started)";
    if (input.isNotEmpty() && ! result.succeeded())
        return "(failed) " + result.all();
    return result.all().trim();
}

struct VardexEndToEnd : qvtest::ToolEndToEnd
{
    std::shared_ptr<manuscript::FakeScore> score;
    qvtest::TempFolder scores;

    // A score of two bars with three staves (Fl, Ob, Cl), saved in the
    // temporary folder; the passage covers the flute and the oboe.
    void prepare()
    {
        sibelius->withSession ([&] (manuscript::Session& s)
                               {
            score = s.getScore();
            // The tool takes its export folder from where the score is saved, so the WAV lands in
            // the temporary folder too.
            score->fileName = (scores / "Suite.sib").getFullPathName();
            score->setBarLengths ({ 1024, 1024 });
            for (const auto* name : { "Fl.", "Ob.", "Cl." })
                score->addStaff().shortName = name;
            // Bars 1 to 2 and staves 1 to 2, counted from one, which leaves the clarinet out.
            score->selection->selectPassage (1, 2, 1, 2); });
    }

    // The texts in the first bar of a staff, joined by commas. The index counts from zero here,
    // while the exports below name the same staves 1 and 2.
    juce::String tagsOfStaff (int index)
    {
        return read ([&]
                     {
            juce::StringArray tags;
            for (const auto& t : score->staves[(size_t) index]->bars[0]->texts)
                tags.add (t->getPlainText());
            return tags.joinIntoString (","); });
    }
};
} // namespace

TEST_F (VardexEndToEnd, AddsAStemExportsItAsWavAndStoresTheListInTheScore)
{
    prepare();
    auto* tool = dynamic_cast<vd::Vardex*> (summon ("VD"));
    ASSERT_NE (tool, nullptr);
    ASSERT_TRUE (waitFor ([tool]
                          { return tool->getGadget() != nullptr; }));
    EXPECT_EQ (tool->getScoreState().getExportFolder(), scores.get().getFullPathName());

    tool->getGadget()->getAddButton().onClick();
    ASSERT_TRUE (waitFor ([tool]
                          { return tool->getScoreState().getStems().size() == 1; }))
        << sibelius->getFailures().joinIntoString ("\n");
    // This copy still follows the tool's list: the wait after the export polls its status.
    const auto stem = tool->getScoreState().getStems()[0];
    // The name comes from the short names of the staves, "Fl." and "Ob.", without their points and
    // joined by an underscore.
    EXPECT_EQ (stem.getName(), "Fl_Ob");
    EXPECT_EQ (tagsOfStaff (0), "~[stem_id:1]");
    EXPECT_EQ (tagsOfStaff (1), "~[stem_id:1]");
    EXPECT_EQ (tagsOfStaff (2), "");

    // Under the default macOS version the host writes AIFF; the tool
    // makes the WAV asked for and removes the AIFF.
    tool->getState().getTree().setProperty ("audioFormat", "Wav", nullptr);
    // The format settings have to be in place before the export button is pressed.
    tool->getState().getTree().setProperty ("bitDepth", "24bit", nullptr);
    tool->getState().getTree().setProperty ("sampleRate", "48khz", nullptr);
    tool->getGadget()->getExportButton().onClick();
    ASSERT_TRUE (waitFor ([&]
                          { return stem.getExportStatus() == vd::VdStemExportStatus::Exported; }))
        << sibelius->getFailures().joinIntoString ("\n");
    const auto wav = scores / "Fl_Ob.wav";
    EXPECT_FALSE ((scores / "Fl_Ob.aiff").exists());
    // soxi reads the finished file itself, so these three checks do not depend on what the tool
    // says it wrote.
    EXPECT_EQ (runProgram ({ "soxi", "-t", wav.getFullPathName() }), "wav");
    EXPECT_EQ (runProgram ({ "soxi", "-b", wav.getFullPathName() }), "24");
    EXPECT_EQ (runProgram ({ "soxi", "-r", wav.getFullPathName() }), "48000");
    EXPECT_EQ (read ([this]
                     { return (int) score->audioExports.size(); }),
               1);
    // The host was asked for the two staves of the passage, at the depth and rate chosen above.
    EXPECT_EQ (read ([this]
                     { return juce::String (score->audioExports[0].staves[0]) + "," + juce::String (score->audioExports[0].staves[1])
                              + " " + score->audioExports[0].quality + " " + score->audioExports[0].sampleRate; }),
               "1,2 24bit 48khz");

    // Closing the window stores the list in the score's Other Information.
    tool->getGadget()->onClose();
    ASSERT_TRUE (waitFor ([&]
                          { return read ([this]
                                         { return score->otherInformation.contains ("[Vardex:END]"); }); }))
        << sibelius->getFailures().joinIntoString ("\n");
    const auto info = read ([this]
                            { return score->otherInformation; });
    // Only the text between the two markers is XML; they must be cut away before xmllint can parse
    // it.
    const auto xml = info.fromFirstOccurrenceOf ("[Vardex:BEGIN]", false, false).upToFirstOccurrenceOf ("[Vardex:END]", false, false).trim();
    EXPECT_EQ (runProgram ({ "xmllint", "--xpath", "string(//STEM[@id='1']/@exportStatus)" }, xml), "Exported");

    // Removing the stem takes its tags out of the score.
    tool->removeStem (1);
    ASSERT_TRUE (waitFor ([tool]
                          { return tool->getScoreState().getStems().isEmpty(); }))
        << sibelius->getFailures().joinIntoString ("\n");
    EXPECT_EQ (tagsOfStaff (0), "");
    EXPECT_TRUE (sibelius->getFailures().isEmpty()) << sibelius->getFailures().joinIntoString ("\n");
}
