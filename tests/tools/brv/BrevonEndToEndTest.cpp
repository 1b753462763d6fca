#include "tools/brv/BrvProduct.h"
#include "tools/brv/svg/BrvSvgBuilder.h"
#include "tools/brv/window/BrvGadget.h"

#include "tests/support/RunProgram.h"
#include "tests/tools/support/ToolEndToEnd.h"

namespace
{
using BrevonEndToEnd = qvtest::ToolEndToEnd;

juce::File brevonTempFolder (const KitPaths& paths)
{
    return paths.getSibeliusFolder().getChildFile ("Plugins/(S) Quorvia Tools/App/temp/Brevon");
}

// Checks that the file is well-formed XML only; no schema is involved, and --noout keeps xmllint
// from printing the document.
bool xmllintAccepts (const juce::File& file)
{
    return qvtest::runProgram ({ "xmllint", "--noout", file.getFullPathName() }, 10000).succeeded();
}
} // namespace

TEST_F (BrevonEndToEnd, InsertPlacesTheKitsSvgAtTheSelectionAndASecondReplacesIt)
{
    std::shared_ptr<manuscript::FakeScore> score;
    sibelius->withSession ([&] (manuscript::Session& s)
                           {
        score = s.getScore();
        score->setBarLengths ({ 1024, 1024 });
        score->addStaff();
        score->addStaff();
        // Whatever stands at the insertion point gives way, diagram or not.
        score->staves[0]->bars[1]->addGraphic (256, "/elsewhere/logo.png");
        // Bars and staves count from 1 here but from 0 in the vectors, so bar 2 is bars[1]. The
        // selection starts at 256, exactly where the logo stands, and covers two staves so that
        // the test can tell the top one from the rest.
        score->selection->selectPassage (2, 2, 1, 2, 256, 512); });

    auto* tool = dynamic_cast<brv::BrvProduct*> (summon ("BRV"));
    ASSERT_NE (tool, nullptr);
    ASSERT_NE (tool->getGadget(), nullptr);
    EXPECT_TRUE (tool->getGadget()->isOnDesktop());

    auto fingering = brv::BrvFingering::fromString ({});
    fingering.setChordName ("Dm");
    fingering.addOrUpdateSpot (2, 3, 1);
    tool->getState().setFingeringText (fingering.toString());
    tool->getGadget()->getSizeWidget().getSmall().clicked();

    // Copies the list inside withSession, so the checks afterwards work on the test's own vector.
    // The staff index counts from 0 and the bar is fixed to the second.
    const auto graphicsAt = [&] (size_t staff)
    {
        std::vector<std::shared_ptr<manuscript::FakeGraphic>> out;
        sibelius->withSession ([&] (manuscript::Session&) { out = score->staves[staff]->bars[1]->graphics; });
        return out;
    };
    const auto executed = [&]
    {
        std::vector<juce::String> out;
        sibelius->withSession ([&] (manuscript::Session& s) { out = s.getRecord().executed; });
        return out;
    };

    tool->getGadget()->getInsertButton().clicked();
    // Each insert ends in two executed commands, and the record keeps growing: 2 marks the first
    // insert as done, 4 the second.
    ASSERT_TRUE (waitFor ([&] { return executed().size() == 2; })) << sibelius->getFailures().joinIntoString ("\n");

    auto placed = graphicsAt (0);
    // A single graphic means the logo is gone; had it stayed, there would be two.
    ASSERT_EQ (placed.size(), 1u);
    const auto& g = *placed[0];
    EXPECT_EQ (g.position, 256);
    EXPECT_EQ (g.content, brv::BrvSvgBuilder().buildDiagram (fingering, brv::BrvDiagramSize::Small));
    EXPECT_DOUBLE_EQ (g.scale, 1.30);
    // The horizontal offset grows with the scale: 6.85 * 1.30 moves the small diagram 8.905 to the
    // left.
    EXPECT_DOUBLE_EQ (g.dx, -(6.85 * 1.30));
    EXPECT_DOUBLE_EQ (g.dy, 16.0);
    EXPECT_TRUE (g.selected);
    const juce::File svgFile (g.file);
    EXPECT_EQ (svgFile, brevonTempFolder (paths).getChildFile ("temp_diagram.svg"));
    EXPECT_TRUE (xmllintAccepts (svgFile));
    EXPECT_EQ (executed(), (std::vector<juce::String> { "graphic_rotate_270", "optimize_staff_spacing" }));
    EXPECT_TRUE (graphicsAt (1).empty()); // the top staff only

    // A new name and a new size make the second SVG differ from the first, so the content check
    // below cannot pass on the old graphic.
    fingering.setChordName ("D");
    tool->getState().setFingeringText (fingering.toString());
    tool->getGadget()->getSizeWidget().getBig().clicked();
    tool->getGadget()->getInsertButton().clicked();
    ASSERT_TRUE (waitFor ([&] { return executed().size() == 4; })) << sibelius->getFailures().joinIntoString ("\n");
    placed = graphicsAt (0);
    ASSERT_EQ (placed.size(), 1u);
    EXPECT_EQ (placed[0]->content, brv::BrvSvgBuilder().buildDiagram (fingering, brv::BrvDiagramSize::Big));
    EXPECT_DOUBLE_EQ (placed[0]->scale, 2.7);

    sibelius->withSession ([&] (manuscript::Session& s)
                           {
        EXPECT_TRUE (s.getRecord().messageBoxes.empty());
        EXPECT_TRUE (score->redraw); });
    EXPECT_TRUE (sibelius->getFailures().isEmpty()) << sibelius->getFailures().joinIntoString ("\n");
}

TEST_F (BrevonEndToEnd, AFolderThatCannotBeMadeStopsBeforeTheScoreStopsDrawing)
{
    std::shared_ptr<manuscript::FakeScore> score;
    sibelius->withSession ([&] (manuscript::Session& s)
                           {
        score = s.getScore();
        score->addStaff();
        score->selection->selectPassage (1, 1, 1, 1); });
    // A file where the folder should be.
    const auto folder = brevonTempFolder (paths);
    // The parent has to exist before a plain file can be written under the folder's own name,
    // which is what makes creating the folder fail.
    ASSERT_TRUE (folder.getParentDirectory().createDirectory());
    ASSERT_TRUE (folder.replaceWithText ("in the way"));

    auto* tool = dynamic_cast<brv::BrvProduct*> (summon ("BRV"));
    ASSERT_NE (tool, nullptr);
    tool->insertDiagram();
    std::vector<juce::String> boxes;
    ASSERT_TRUE (waitFor ([&]
                          {
        sibelius->withSession ([&] (manuscript::Session& s) { boxes = s.getRecord().messageBoxes; });
        return ! boxes.empty(); }));
    EXPECT_EQ (boxes[0], "Error: Failed to create the temporary folder: " + folder.getFullPathName());
    sibelius->withSession ([&] (manuscript::Session& s)
                           {
        // Drawing is still on, no graphic was added and no command ran, so the failure left the
        // score as it was.
        EXPECT_TRUE (score->redraw);
        EXPECT_TRUE (score->staves[0]->bars[0]->graphics.empty());
        EXPECT_TRUE (s.getRecord().executed.empty()); });
}

TEST (BrevonWindow, ClosingWritesBothFilesAndSummoningAgainReplacesTheWindow)
{
    qvtest::TempHome home;
    qvtest::TestServices services { home };
    // Held by pointer so that the tool can be replaced by a fresh one further down.
    auto tool = std::make_unique<LiveTool<brv::BrvProduct>>();
    tool->adopt ({ .services = services.services() });
    tool->openInterface ({});
    auto* first = tool->getGadget();
    ASSERT_NE (first, nullptr);
    tool->openInterface ({});
    ASSERT_NE (tool->getGadget(), nullptr);
    EXPECT_NE (tool->getGadget(), first);
    const auto stateFile = services.paths().getTempDirectory().getChildFile ("Brevon/state.xml");
    const auto libraryFile = services.paths().getKitRoot().getChildFile ("Preferences/Brevon/library.xml");
    EXPECT_FALSE (stateFile.exists()); // summoning writes nothing
    EXPECT_FALSE (libraryFile.exists());

    tool->getState().getTree().setProperty ("diagramSize", "Big", nullptr);
    tool->getGadget()->getDiagramBuilder().getChordNameEditor().setText ("Am", true);
    // The fingering is stored as text, so the wait parses it until the typed name comes back. Only
    // then is it added to the library, whose item is expected to be named Am.
    ASSERT_TRUE (qvtest::runUntil ([&] { return brv::BrvFingering::fromString (tool->getState().getFingeringText()).getChordName() == "Am"; }));
    tool->getGadget()->addToLibrary();
    tool->getGadget()->setTopLeftPosition (50, 60);
    tool->closeGadget();
    EXPECT_EQ (tool->getGadget(), nullptr);
    // The window pointer is already null here, but posted messages are run before the files are
    // looked at.
    ASSERT_TRUE (qvtest::runPostedMessages());

    for (const auto& file : { stateFile, libraryFile })
    {
        SCOPED_TRACE (file.getFullPathName());
        ASSERT_TRUE (file.existsAsFile());
        const auto text = file.loadFileAsString();
        // With every CR LF pair removed, a leftover line feed is a bare one: "a\r\nb\n" becomes
        // "ab\n" and fails.
        EXPECT_FALSE (text.replace ("\r\n", "").containsChar ('\n')); // every line ends in CR LF
        EXPECT_TRUE (xmllintAccepts (file));
    }
    const auto state = juce::parseXML (stateFile);
    ASSERT_NE (state, nullptr);
    EXPECT_TRUE (state->hasTagName ("BRV_STATE"));
    EXPECT_EQ (state->getStringAttribute ("diagramSize"), "Big");
    EXPECT_EQ (state->getIntAttribute ("x"), 50);
    const auto library = juce::parseXML (libraryFile);
    ASSERT_NE (library, nullptr);
    EXPECT_TRUE (library->hasTagName ("STATE"));
    EXPECT_EQ (library->getStringAttribute ("filterLetter"), "A");
    // Guards against a missing list, so that the assertion below fails instead of a null pointer
    // being followed.
    const auto* item = library->getChildByName ("ITEM_LIST") != nullptr ? library->getChildByName ("ITEM_LIST")->getChildByName ("ITEM") : nullptr;
    ASSERT_NE (item, nullptr);
    EXPECT_EQ (item->getStringAttribute ("storeName"), "Am");

    // A new tool reads both back.
    tool = std::make_unique<LiveTool<brv::BrvProduct>>();
    // The same services lead to the same home, so the size, library item and window position
    // checked below can come only from the files the first tool wrote.
    tool->adopt ({ .services = services.services() });
    tool->openInterface ({});
    EXPECT_EQ (tool->getState().getDiagramSizeText(), "Big");
    EXPECT_EQ (brv::BrvLibraryState (tool->getLibrary()).getOrCreateItemList().size(), 1);
    EXPECT_EQ (tool->getGadget()->getPosition(), juce::Point<int> (50, 60));
}
