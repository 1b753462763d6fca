/*
 * Drives the tool without a host: part lists are handed in as replies, and a recording sender
 * keeps each request until the test answers it. A run has one request outstanding at a time, so
 * the tests step through it reply by reply and compare the status texts in the state tree after
 * each step. The last tests leave the run aside and check how the score state counts parts and
 * when the factory template is written.
 */
#include "tools/vnk/FactoryTemplateMgr.h"
#include "tools/vnk/Vinsker.h"
#include "tests/engine/product/TestServices.h"
#include "tests/tools/support/RecordingActionSender.h"

#include <gtest/gtest.h>

using namespace vnk;

namespace
{
// The order of members matters: services is built from home. A tool made in a test body is
// destroyed before these members, so its pointer to sender stays valid.
struct VinskerTool : ::testing::Test
{
    qvtest::RecordingActionSender sender;
    qvtest::TempHome home;
    qvtest::TestServices services { home };

    std::unique_ptr<Vinsker> make()
    {
        auto tool = std::make_unique<LiveTool<Vinsker>>();
        tool->adopt ({ .actionSender = &sender, .services = services.services() });
        return tool;
    }

    // A part list reply of the names given, with the indices given.
    static juce::var partList (std::initializer_list<std::pair<int, const char*>> parts)
    {
        juce::Array<juce::var> list;
        for (const auto& [index, name] : parts)
        {
            // A juce::var made from this pointer shares ownership by reference count, so nothing
            // here deletes it. The same holds for the reply below.
            auto* part = new juce::DynamicObject();
            part->setProperty ("name", name);
            part->setProperty ("partIndex", index);
            part->setProperty ("sibFile", juce::String ("/scores/parts/") + name + ".sib");
            list.add (part);
        }
        auto* reply = new juce::DynamicObject();
        reply->setProperty ("scoreFile", "/scores/Suite.sib");
        reply->setProperty ("partList", list);
        return reply;
    }

    // Part statuses in list order, joined by commas, then a space and the status of the whole run.
    // A property that is not set reads as empty text, so a list without parts gives " Finished"
    // after a run.
    static juce::String statuses (const Vinsker& tool)
    {
        juce::StringArray texts;
        for (const auto& item : tool.getScoreState().getTree().getChildWithName (ids::PART_LIST))
            texts.add (item[ids::exportStatus].toString());
        return texts.joinIntoString (",") + " " + tool.getScoreState().getTree()[ids::procedureExportStatus].toString();
    }

    // Counts only the run's own requests, so others the tool may send do not disturb the
    // comparison.
    juce::String sentIndices() const
    {
        juce::StringArray indices;
        for (const auto& sent : sender.getSent())
            if (sent.method == "partsProcedureRun")
                indices.add (sent.arg["currentPartIndex"].toString());
        return indices.joinIntoString (",");
    }
};
} // namespace

TEST_F (VinskerTool, LoadsThePartListAndReadsUnknownTextsAsTheFirstValue)
{
    auto tool = make();
    tool->loadScoreStateFromData (partList ({ { 0, "Piano" }, { 1, "Violin" } }));
    auto score = tool->getScoreState();
    EXPECT_EQ (score.getScoreFile(), "/scores/Suite.sib");
    EXPECT_EQ (score.getPartCount(), 2);
    EXPECT_EQ (score.findPartByIndex (1).getName(), "Violin");
    // Freshly loaded parts carry no status yet: two empty texts give ",", and "Pending" is the
    // run's.
    EXPECT_EQ (statuses (*tool), ", Pending");

    // A reply that is no object leaves the loaded list as it was.
    tool->loadScoreStateFromData ("not an object");
    EXPECT_EQ (tool->getScoreState().getPartCount(), 2);

    EXPECT_EQ (ExportModeText::fromString ("Bogus"), ExportMode::CreateParts);
    EXPECT_EQ (ExportStatusText::fromString ("Done"), ExportStatus::Pending);
    EXPECT_EQ (ExportModeText::toString ((ExportMode) 3), "");
}

TEST_F (VinskerTool, SendsOneRequestPerSelectedPartSkippingGapsAndUnselected)
{
    auto tool = make();
    tool->getState().setPartTemplateFile ("/templates/Part.sib");
    tool->loadScoreStateFromData (partList ({ { 0, "Flute" }, { 1, "Oboe" }, { 2, "Horn" }, { 5, "Cello" } }));
    tool->getScoreState().findPartByIndex (1).setSelected (false);

    tool->makePdfs();
    ASSERT_EQ (sender.getSent().size(), 1u);
    EXPECT_EQ (juce::JSON::toString (sender.getSent()[0].arg, true),
               R"({"partTemplateFile": "/templates/Part.sib", "currentPartIndex": 0, "exportMode": "MakePdfs"})");
    // Starting a run gives each part a status: the first is InProgress, and the rest, the
    // unselected Oboe among them, read Pending.
    EXPECT_EQ (statuses (*tool), "InProgress,Pending,Pending,Pending InProgress");

    sender.replyToLast (true);
    // The reply settles index 0 and sends the next request at once. Index 1 is unselected, so the
    // run moves on to 2.
    EXPECT_EQ (statuses (*tool), "Finished,Pending,InProgress,Pending InProgress");
    // Deselected while the run goes on: skipped when reached.
    tool->getScoreState().findPartByIndex (5).setSelected (false);
    sender.replyToLast (true);
    EXPECT_EQ (sentIndices(), "0,2");
    EXPECT_EQ (statuses (*tool), "Finished,Pending,Finished,Pending Finished");
}

TEST_F (VinskerTool, APartTheHostRefusedReturnsToPending)
{
    auto tool = make();
    tool->loadScoreStateFromData (partList ({ { 0, "Piano" }, { 1, "Violin" } }));
    tool->createParts();
    // Answering the first request sends the second, so the next replyToLast() is for the Violin. A
    // refusal puts its part back to Pending but does not end the run.
    sender.replyToLast (false);
    sender.replyToLast (true);
    EXPECT_EQ (sentIndices(), "0,1");
    EXPECT_EQ (statuses (*tool), "Pending,Finished Finished");
    // An unset template is sent as an empty text; the tool does not hold the request back.
    EXPECT_EQ (sender.getSent()[0].arg["partTemplateFile"].toString(), "");
}

TEST_F (VinskerTool, NothingToMakeFinishesAtOnce)
{
    auto tool = make();
    tool->createParts();
    EXPECT_EQ (statuses (*tool), " Finished");

    tool->loadScoreStateFromData (partList ({ { 0, "Piano" } }));
    tool->getScoreState().findPartByIndex (0).setSelected (false);
    tool->createParts();
    EXPECT_TRUE (sender.getSent().empty());
    EXPECT_EQ (statuses (*tool), "Pending Finished");
}

TEST_F (VinskerTool, CancelStopsTheRunAndItsOutstandingReply)
{
    auto tool = make();
    tool->loadScoreStateFromData (partList ({ { 0, "A" }, { 1, "B" }, { 2, "C" }, { 3, "D" } }));

    tool->partsProcedureCancel(); // not running: nothing
    EXPECT_FALSE (tool->isCancelled());

    tool->createParts();
    sender.replyToLast (true);
    EXPECT_EQ (statuses (*tool), "Finished,InProgress,Pending,Pending InProgress");
    tool->partsProcedureCancel();
    // Cancelling keeps what is finished, returns the part in progress to Pending and sets the run
    // itself to Pending, not Finished.
    EXPECT_EQ (statuses (*tool), "Finished,Pending,Pending,Pending Pending");
    // The reply to part 1 comes after the cancel. It must neither mark the part finished nor send
    // a request for part 2.
    sender.replyToLast (true);
    EXPECT_EQ (sentIndices(), "0,1");
    EXPECT_EQ (statuses (*tool), "Finished,Pending,Pending,Pending Pending");

    // A new start runs again from the first part.
    tool->createParts();
    EXPECT_EQ (sentIndices(), "0,1,0");
}

TEST_F (VinskerTool, CountsTheCurrentPartAmongTheSelected)
{
    ScoreState score;
    // Index 3 is left out and index 1 is unselected, so the selected parts are 0, 2 and 4.
    for (int i : { 0, 1, 2, 4 })
    {
        ScoreState::PartItem item;
        item.setPartIndex (i);
        item.setSelected (i != 1);
        score.getOrCreatePartList().appendPartItem (item);
    }
    struct Case
    {
        int current, position;
    };
    // A selected part counts itself: 2 is second after 0. The unselected 1 gives 1, for part 0
    // alone, and 3, which no item has, gives 3, the number of all selected parts.
    for (const auto& c : { Case { 0, 1 }, Case { 2, 2 }, Case { 4, 3 }, Case { 3, 3 }, Case { 1, 1 } })
    {
        score.setCurrentPartIndex (c.current);
        EXPECT_EQ (score.getCurrentPartPositionWithinSelected(), c.position) << c.current;
    }
    EXPECT_EQ (score.getSelectedCount(), 3);
    // Four items were added, yet the count is 5, the highest index plus one.
    EXPECT_EQ (score.getPartCount(), 5);
}

TEST_F (VinskerTool, ThePlaceholderTemplateIsNeverInstalled)
{
    auto tool = make();
    State state;
    EXPECT_TRUE (FactoryTemplateMgr::isPlaceholder (FactoryTemplateMgr::getEmbeddedTemplate()));
    // The embedded template is a placeholder here, so the call answers false, leaves the state's
    // path empty and writes no file.
    EXPECT_FALSE (FactoryTemplateMgr::ensureInstalled (tool->getTemplatesFolder(), state));
    EXPECT_EQ (state.getPartTemplateFile(), "");
    EXPECT_FALSE (FactoryTemplateMgr::getFactoryTemplateFile (tool->getTemplatesFolder()).exists());
}

TEST_F (VinskerTool, ARealTemplateIsInstalledOnceAndNeverReplacesTheUsersChoice)
{
    const std::vector<unsigned char> bytes { 'S', 'I', 'B', 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34 };
    auto tool = make();
    State state;
    const auto file = FactoryTemplateMgr::getFactoryTemplateFile (tool->getTemplatesFolder());
    // The folder is already there before anything is installed into it.
    EXPECT_TRUE (file.getParentDirectory().isDirectory());

    EXPECT_TRUE (FactoryTemplateMgr::ensureInstalled (tool->getTemplatesFolder(), state, bytes));
    EXPECT_EQ (state.getPartTemplateFile(), file.getFullPathName());
    juce::MemoryBlock written;
    ASSERT_TRUE (file.loadFileAsData (written));
    EXPECT_EQ (written, juce::MemoryBlock (bytes.data(), bytes.size()));

    // The user's template stays; a deleted factory file is written again.
    state.setPartTemplateFile ("/mine/Part.sib");
    file.deleteFile();
    // The result tells whether the state was given the factory path, not whether a file was
    // written: here it is false although the deleted file comes back.
    EXPECT_FALSE (FactoryTemplateMgr::ensureInstalled (tool->getTemplatesFolder(), state, bytes));
    EXPECT_EQ (state.getPartTemplateFile(), "/mine/Part.sib");
    EXPECT_TRUE (file.existsAsFile());
}
