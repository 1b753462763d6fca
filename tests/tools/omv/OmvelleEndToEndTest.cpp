/*
 * Takes one score the whole way: the fake Sibelius exports it, the tool loads and rounds it, the
 * rounded page is drawn, the result is exported beside the score, and closing the window writes
 * the state. Each stage needs the one before it, so the test waits for a stage's result before it
 * goes on. qpdf and xmllint then judge the written files from outside.
 */
#include "tests/support/RunProgram.h"
#include "tests/tools/support/ToolEndToEnd.h"
#include "tools/omv/Omvelle.h"
#include "tools/omv/rounding/Ids.h"

namespace
{
juce::File fixture (const char* name) { return juce::File (QV_OMV_FIXTURES).getChildFile (name); }

// Gives the program's exit code, or -1 if it could not be started, so that a missing program fails
// a comparison with 0.
int runTool (const juce::StringArray& args)
{
    const auto result = qvtest::runProgram (args, 30000);
    return result.started ? result.exitCode : -1;
}

struct OmvelleEndToEnd : qvtest::ToolEndToEnd
{
};
} // namespace

TEST_F (OmvelleEndToEnd, LoadsTheCurrentScoreRoundsItAndExports)
{
    const auto scores = home.getHome().getChildFile ("scores");
    ASSERT_TRUE (scores.createDirectory().wasOk());
    juce::MemoryBlock engraved;
    ASSERT_TRUE (fixture ("waltz.pdf").loadFileAsData (engraved));
    // The score's PDF is a real one, since the tool has to parse and round what Sibelius exports.
    // Waltz.sib itself is never created; only its path is used.
    sibelius->withSession ([&] (manuscript::Session& s) {
        s.getScore()->fileName = scores.getChildFile ("Waltz.sib").getFullPathName();
        s.getScore()->pdfToWrite = engraved;
    });

    auto* tool = dynamic_cast<omv::Omvelle*> (summon ("OMV"));
    ASSERT_NE (tool, nullptr);
    ASSERT_TRUE (waitFor ([tool] { return tool->getMainWindow() != nullptr; }));
    auto& view = tool->getMainWindow()->getMainView();

    view.getSettings().loadCurrentScoreButton.clicked();
    ASSERT_NE (tool->getStatusWindow(), nullptr);
    ASSERT_TRUE (waitFor ([&] { return view.getRoundedBytes() != nullptr; }, 60000)) << view.getSettings().getError();
    EXPECT_EQ (tool->getStatusWindow(), nullptr);
    EXPECT_EQ (view.getCurrentPath(), tool->getStateDir().getChildFile ("Waltz.pdf").getFullPathName());
    juce::StringArray exports;
    sibelius->withSession ([&] (manuscript::Session& s) { exports = s.getScore()->pdfExports; });
    EXPECT_EQ (exports, juce::StringArray ("SaveAs " + tool->getStateDir().getChildFile ("Waltz.pdf").getFullPathName()));

    // The rounded pane shows the first page of the rounded file.
    auto& rounded = view.getRoundedPane();
    // A valid image is not enough: its request must hold the very bytes the view has now, or a
    // picture of something else would pass.
    ASSERT_TRUE (waitFor ([&] { return rounded.getRendered().image.isValid() && rounded.getRendered().request.pdf == view.getRoundedBytes(); }, 30000));
    EXPECT_EQ (rounded.getRendered().request.pageIndex, 0);
    EXPECT_EQ (rounded.getLabel(), "ROUNDED");

    const juce::File proposed (view.getProposedExportPath());
    // The proposal follows the score's folder and name, not the state folder where the exported
    // Waltz.pdf lies.
    EXPECT_EQ (proposed, scores.getChildFile ("Waltz - Rounded.pdf"));
    view.startExport (proposed.getFullPathName());
    // An export that fails also stops running, so the file's existence is checked next, with the
    // view's error as the message.
    ASSERT_TRUE (waitFor ([&] { return ! view.isExporting(); }, 60000));
    ASSERT_TRUE (proposed.existsAsFile()) << view.getSettings().getError();
    EXPECT_EQ (runTool ({ "qpdf", "--check", proposed.getFullPathName() }), 0);

    tool->getMainWindow()->onClose();
    const auto state = tool->getStateDir().getChildFile ("Omvelle.xml");
    ASSERT_TRUE (state.existsAsFile());
    EXPECT_EQ (runTool ({ "xmllint", "--noout", state.getFullPathName() }), 0);
    const auto text = state.loadFileAsString();
    EXPECT_TRUE (text.contains ("\r\n"));
    // With the CRLF pairs taken out, a line feed that is left would be a line ended by LF alone.
    EXPECT_FALSE (text.replace ("\r\n", "").containsChar ('\n'));
    EXPECT_TRUE (sibelius->getFailures().isEmpty()) << sibelius->getFailures().joinIntoString ("\n");
}
