/*
 * Runs the tool without a window or a host: a test feeds it a payload, calls one of its methods,
 * then answers the recorded request by hand and checks the score state. Nothing that waits for a
 * reply moves on until the test calls replyToLast or reply, so the order of those calls is the
 * order of events. The tool, the sender and the services work on one thread here, and the stems
 * live in the tool's score state.
 */
#include "tools/vd/Vardex.h"
#include "tests/engine/product/TestServices.h"
#include "tests/tools/support/RecordingActionSender.h"
#include "tests/tools/vd/RecordingRunner.h"

#include <gtest/gtest.h>

namespace
{
using qvtest::RecordingRunner;

struct VardexTool : ::testing::Test
{
    qvtest::RecordingActionSender sender;
    qvtest::TempHome home;
    qvtest::TestServices services { home };
    std::shared_ptr<RecordingRunner> runner = std::make_shared<RecordingRunner>();
    juce::File folder = home.getHome().getChildFile ("score folder");

    std::unique_ptr<vd::Vardex> make()
    {
        // Put in place before services() hands the set to the tool, so that showing a folder is
        // recorded and starts no file manager.
        services.processes = runner;
        auto tool = std::make_unique<LiveTool<vd::Vardex>>();
        // The tool keeps a plain pointer to the fixture's sender, so it must not outlive the
        // fixture.
        tool->adopt ({ .actionSender = &sender, .services = services.services() });
        return tool;
    }

    static juce::var json (const char* text) { return juce::JSON::parse (text); }

    // A tool whose score holds the stems named, in order, with the ids 1, 2 ...
    std::unique_ptr<vd::Vardex> withStems (std::initializer_list<const char*> names)
    {
        auto tool = make();
        // The folder has to be on disk, since the export test writes its stem files into it.
        folder.createDirectory();
        tool->processInitialPayload (folder.getFullPathName() + "|");
        int id = 0;
        for (auto* name : names)
        {
            vd::VdScoreState::Stem stem;
            // The id comes before the append, because the list drops a stem that has none.
            stem.setId (++id);
            stem.setName (name);
            tool->getScoreState().getOrCreateStemList().appendStem (stem);
        }
        return tool;
    }

    // The status texts in list order, such as "Processing,Idle,Idle".
    juce::String statuses (vd::Vardex& tool) const
    {
        juce::StringArray texts;
        for (const auto& stem : tool.getScoreState().getOrCreateStemList().getStems())
            texts.add (vd::VdStemExportStatusText::toString (stem.getExportStatus()));
        return texts.joinIntoString (",");
    }
};
} // namespace

TEST_F (VardexTool, ThePayloadGivesTheStoredStemsAndTheFolderOnlyWhenNoneIsStored)
{
    struct Case
    {
        const char* payload;
        const char* folder;
        int stems;
    };
    // The text before "|" is the score's folder, the rest the stored state. A stored "/stems" wins
    // over "/scores", an empty stored folder gives way to it, and XML that breaks off counts as
    // nothing stored.
    const Case cases[] = {
        { "/scores|", "/scores", 0 },
        { "/scores", "/scores", 0 },
        { R"(/scores|<SCORE_STATE exportFolder="/stems"><STEM_LIST><STEM id="1" name="Fl"/></STEM_LIST></SCORE_STATE>)", "/stems", 1 },
        { R"(/scores|<SCORE_STATE exportFolder=""><STEM_LIST><STEM id="1"/></STEM_LIST></SCORE_STATE>)", "/scores", 1 },
        { "/scores|<SCORE_STATE exportFolder=", "/scores", 0 },
    };
    // One tool takes all the payloads in turn, so the last case also shows that the stem of the
    // case before it is gone.
    auto tool = make();
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.payload);
        tool->processInitialPayload (c.payload);
        EXPECT_EQ (tool->getScoreState().getExportFolder(), c.folder);
        EXPECT_EQ (tool->getScoreState().getOrCreateStemList().getStems().size(), c.stems);
    }
}

TEST_F (VardexTool, AddsAStemFromTheReplyAndRemovesItOnlyOnTheHostsWord)
{
    auto tool = make();
    tool->processInitialPayload ("/scores|");
    tool->addStemFromSelection();
    ASSERT_EQ (sender.getMethods(), juce::StringArray ("addStemFromSelection"));
    EXPECT_EQ ((int) sender.getSent()[0].arg["newStemId"], 1);
    EXPECT_FALSE (sender.getSent()[0].withPressureLimit);

    // The host may answer with another id: the reply's id is the stem's.
    sender.replyToLast (json (R"({"stemId": 3, "name": "Fl|Ob", "staffCount": 2})"));
    const auto stem = tool->getScoreState().findStemById (3);
    ASSERT_TRUE (stem.isValid());
    // The host joins the short names with "|", which becomes "_" in the stem's name.
    EXPECT_EQ (stem.getName(), "Fl_Ob");
    // A new stem carries no tick of its own, as a missing property reads as ticked.
    EXPECT_FALSE (stem.getTree().hasProperty ("selected"));

    // Nothing selected: the alert, and the id handed out stays used.
    tool->addStemFromSelection();
    // The number comes from the tool's own count, which went from 1 to 2 whatever id the reply
    // named.
    EXPECT_EQ ((int) sender.getSent()[1].arg["newStemId"], 2);
    sender.replyToLast (json (R"({"stemId": 2, "name": "", "staffCount": 0})"));
    EXPECT_EQ (services.presenter->messages(), juce::StringArray ("Please select one or more staves from the score first."));
    sender.replyToLast (false);
    tool->addStemFromSelection();
    EXPECT_EQ ((int) sender.getSent()[2].arg["newStemId"], 3);
    EXPECT_EQ (tool->getScoreState().getOrCreateStemList().getStems().size(), 1);

    // Removing only sends a request. The reply naming 7 leaves stem 3 alone, and the one naming 3
    // takes it out.
    tool->removeStem (3);
    EXPECT_TRUE (tool->getScoreState().findStemById (3).isValid());
    sender.replyToLast (json (R"({"stemId": 7})"));
    EXPECT_TRUE (tool->getScoreState().findStemById (3).isValid());
    sender.replyToLast (json (R"({"stemId": 3})"));
    EXPECT_FALSE (tool->getScoreState().findStemById (3).isValid());
}

TEST_F (VardexTool, ExportsTheTickedStemsOneRequestAtATime)
{
    auto tool = withStems ({ "Winds", "Brass", "Strings" });
    // findStemById gives a handle on the stored stem, so a change made through the temporary
    // reaches the list.
    tool->getScoreState().findStemById (2).setSelected (false);
    const auto wav = [this] (const char* name)
    {
        auto file = folder.getChildFile (name);
        // The content need not be audio: with the format left at its default nothing is converted,
        // and only the file's presence counts.
        file.replaceWithText ("not audio");
        return file.getFullPathName();
    };

    tool->exportStems();
    ASSERT_EQ (sender.getSent().size(), 1u);
    EXPECT_EQ (sender.getSent()[0].arg["stemList"][0]["name"].toString(), "Winds");
    EXPECT_EQ (statuses (*tool), "Processing,Idle,Idle");

    auto reply = json (R"({"stemId": 1, "status": "Exported"})");
    reply.getDynamicObject()->setProperty ("file", wav ("Winds.wav"));
    sender.replyToLast (reply);
    ASSERT_EQ (sender.getSent().size(), 2u);
    EXPECT_EQ ((int) sender.getSent()[1].arg["stemList"][0]["id"], 3);
    EXPECT_EQ (statuses (*tool), "Exported,Idle,Processing");
    // The folder is shown through the file manager, never started itself.
    EXPECT_EQ (runner->started, juce::StringArray ("xdg-open " + folder.getFullPathName()));

    // A reply naming no written file is no export.
    sender.replyToLast (json (R"({"stemId": 3, "status": "Exported", "file": "/nowhere/Strings.wav"})"));
    // Strings was the last ticked stem, so its failure sends no third request and does not show
    // the folder again.
    EXPECT_EQ (statuses (*tool), "Exported,Idle,Failed");
    EXPECT_EQ (sender.getSent().size(), 2u);
    EXPECT_EQ (runner->started.size(), 1);
}

TEST_F (VardexTool, ANonObjectReplyEndsTheExportAndAnEarlierRunsReplyIsIgnored)
{
    auto tool = withStems ({ "A", "B" });
    tool->exportStems();
    sender.replyToLast (false);
    EXPECT_EQ (sender.getSent().size(), 1u);
    // The run stops where it was: B is not asked for and A keeps its status.
    EXPECT_EQ (statuses (*tool), "Processing,Idle");

    tool->exportStems();
    ASSERT_EQ (sender.getSent().size(), 2u);
    // Request 0 belongs to the first run. Were its reply taken for the second run's, the tool
    // would go on to B and send a third request.
    sender.reply (0, json (R"({"stemId": 1, "file": ""})"));
    EXPECT_EQ (sender.getSent().size(), 2u);

    // No ticked stem: nothing is sent.
    for (auto stem : tool->getScoreState().getOrCreateStemList().getStems())
        stem.setSelected (false);
    tool->exportStems();
    EXPECT_EQ (sender.getSent().size(), 2u);
}
