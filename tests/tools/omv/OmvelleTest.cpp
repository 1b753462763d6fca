/*
 * Drives the tool without Sibelius: a recording sender keeps what the tool sends, and the test
 * answers in Sibelius's place. A host export goes from the connection probe to the loadHostScore
 * message, its reply, and the opening of the PDF the reply names. Timers move only when the test
 * advances the manual clock, while loading, rounding and exporting are waited for by running the
 * message loop. Alerts and questions go to a presenter that records them and gives prepared
 * answers.
 */
#include "tests/engine/product/TestServices.h"
#include "tests/support/ManualClock.h"
#include "tests/support/TestSupport.h"
#include "tests/tools/support/RecordingActionSender.h"
#include "tools/omv/Omvelle.h"
#include "tools/omv/rounding/Ids.h"

#include <gtest/gtest.h>

namespace ids = omv::ids;

namespace
{
juce::File fixture (const char* name) { return juce::File (QV_OMV_FIXTURES).getChildFile (name); }

// Omvelle with a recording sender: the test plays Sibelius and advances
// the tool's timers.
struct OmvelleFixture : ::testing::Test
{
    qvtest::RecordingActionSender sender;
    qvtest::TempHome home;
    qvtest::TestServices services { home };
    std::shared_ptr<qvtest::ManualClock> clock = std::make_shared<qvtest::ManualClock>();
    // Declared after the sender, the home, the services and the clock, so it is destroyed before
    // them and never outlives what adopt handed it.
    std::unique_ptr<omv::Omvelle> tool = std::make_unique<LiveTool<omv::Omvelle>>();
    int shutdowns = 0;

    OmvelleFixture()
    {
        // The manual clock has to be in place before adopt, which receives the services; otherwise
        // the tests could not move the hint's timer.
        services.timers = clock;
        tool->adopt ({ .actionSender = &sender, .services = services.services(), .requestShutdown = [this] { ++shutdowns; } });
    }

    omv::MainView& view() { return tool->getMainWindow()->getMainView(); }
    // Gives "(none)" when no status window is open, so that a comparison fails with readable text
    // instead of following a null pointer.
    juce::String status() { return tool->getStatusWindow() != nullptr ? tool->getStatusWindow()->getText() : juce::String ("(none)"); }
    juce::StringArray alerts() const { return services.presenter->messages(); }

    // "Load current score" up to the host's answer to the probe.
    void startExportAndAnswerProbe()
    {
        // The sender must hold no earlier request when this is called: exactly one is expected,
        // and a test that repeats it clears the sender first. The message is looked for right
        // after the answer, so it has to be sent within that callback. A failed ASSERT leaves only
        // this helper, not the test that called it.
        tool->loadHostScore();
        ASSERT_EQ (sender.connectionRequests.size(), 1u);
        sender.connectionRequests[0] (juce::var (true));
        ASSERT_EQ (sender.getMethods(), juce::StringArray ("loadHostScore"));
    }
};
} // namespace

TEST_F (OmvelleFixture, IsTheToolTheKitExpects)
{
    EXPECT_EQ (tool->getCode(), "OMV");
    EXPECT_EQ (tool->getInternalName(), "Omvelle");
    EXPECT_EQ (tool->getDisplayName(), "Omvelle");
    EXPECT_TRUE (tool->supportsSibelius());
    EXPECT_FALSE (tool->supportsMuseScore());
    EXPECT_TRUE (tool->supportsStandAlone());
    EXPECT_TRUE (tool->outlivesSummonerHost());
    EXPECT_TRUE (tool->getPlgFileContents().contains ("loadHostScore"));
    const auto cover = tool->getCoverImageData();
    ASSERT_GT (cover.size, 8u);
    EXPECT_TRUE (juce::ImageFileFormat::loadFrom (cover.data, cover.size).isValid());
}

TEST_F (OmvelleFixture, APayloadWithAnAbsolutePdfPathOpensIt)
{
    EXPECT_FALSE (tool->isInterfaceOpen());
    // A relative path opens the interface but no document, even after the posted messages have
    // run.
    tool->onOpenInterface ({ .hostPayload = "{\"pdfPath\": \"waltz.pdf\"}", .firstOpen = true });
    ASSERT_TRUE (tool->isInterfaceOpen());
    ASSERT_TRUE (qvtest::runPostedMessages());
    EXPECT_EQ (view().getCurrentPath(), juce::String());

    // Payloads that are not JSON, not an object, or lack the path must leave the tool able to open
    // the good one that follows.
    for (const char* payload : { "not json", "[]", "{}" })
        tool->onOpenInterface ({ .hostPayload = payload, .firstOpen = false });
    const auto path = fixture ("waltz.pdf").getFullPathName();
    // The path goes through JSON::toString so that its quotes and backslashes are escaped.
    tool->onOpenInterface ({ .hostPayload = juce::JSON::toString (juce::JSON::parse ("{\"pdfPath\": " + juce::JSON::toString (path) + "}")), .firstOpen = false });
    ASSERT_TRUE (qvtest::runUntil ([&] { return view().getCurrentPath() == fixture ("waltz.pdf").getFullPathName(); }, 20000));
}

// Closing the window while an export runs drops the export: its file is
// never written, and its job lets go of the document.
TEST_F (OmvelleFixture, ClosingTheWindowDuringAnExportDropsIt)
{
    const auto path = fixture ("three-pages.pdf").getFullPathName();
    tool->onOpenInterface ({ .hostPayload = "{\"pdfPath\": " + juce::JSON::toString (path) + "}", .firstOpen = true });
    ASSERT_TRUE (qvtest::runUntil ([&] { return view().getRoundedBytes() != nullptr; }, 30000)) << view().getSettings().getError();
    // Held weakly, so the test itself does not keep the document alive: it expires only when the
    // view and the export job have both let go of it.
    std::weak_ptr<const omv::pdf::PdfDocument> document = view().getSourceDocument();
    qvtest::TempFolder out;
    const auto target = out / "never.pdf";
    view().startExport (target.getFullPathName());
    ASSERT_TRUE (view().isExporting());

    tool->closeWindow();
    EXPECT_TRUE (qvtest::runUntil ([&] { return document.expired(); }));
    // Whatever the job had posted runs before the file is looked for, so a late write on this
    // thread would be caught.
    ASSERT_TRUE (qvtest::runPostedMessages());
    EXPECT_FALSE (target.exists());
}

// The save dialog asked about the name typed and ".pdf" was added after:
// typing "score" replaced an existing "score.pdf" (the source itself, often)
// without a word. The name is completed first, and the question is about it.
TEST_F (OmvelleFixture, AnExportsNameIsCompletedBeforeItAsksToReplaceAFile)
{
    const auto path = fixture ("three-pages.pdf").getFullPathName();
    tool->onOpenInterface ({ .hostPayload = "{\"pdfPath\": " + juce::JSON::toString (path) + "}", .firstOpen = true });
    ASSERT_TRUE (qvtest::runUntil ([&] { return view().getRoundedBytes() != nullptr; }, 30000)) << view().getSettings().getError();

    qvtest::TempFolder out;
    const auto existing = out / "score.pdf";
    ASSERT_TRUE (existing.replaceWithText ("the user's score"));
    const auto exported = [&] (const juce::File& file)
    {
        // The end of the export alone proves nothing, since a refused one is not running either.
        // The file must also begin with "%PDF", which the text put there beforehand does not.
        return qvtest::runUntil ([&] { return ! view().isExporting() && file.loadFileAsString().startsWith ("%PDF"); }, 30000);
    };

    struct Case
    {
        const char* typed;
        int answer; // "Cancel" 0, "Yes" 1
        bool replaced;
    };
    // The case that replaces the file comes last, because the two before it check that the first
    // text is still there.
    const Case cases[] = {
        { "score", 0, false },
        { "score.pdf", 0, false },
        { "score", 1, true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.typed);
        services.presenter->shown.clear();
        services.presenter->answers = { c.answer };
        view().exportChosen ((out / c.typed).getFullPathName());
        ASSERT_TRUE (qvtest::runPostedMessages());
        ASSERT_EQ (services.presenter->shown.size(), 1u);
        // The question names the completed file even when only "score" was typed.
        EXPECT_TRUE (services.presenter->shown[0].message.contains ("\"score.pdf\" already exists")) << services.presenter->shown[0].message;
        if (c.replaced)
            EXPECT_TRUE (exported (existing));
        else
        {
            EXPECT_FALSE (view().isExporting());
            EXPECT_EQ (existing.loadFileAsString(), "the user's score");
        }
    }

    // A name that is free is written without a question.
    services.presenter->shown.clear();
    view().exportChosen ((out / "fresh").getFullPathName());
    EXPECT_TRUE (exported (out / "fresh.pdf"));
    EXPECT_TRUE (services.presenter->shown.empty());

    // One that would be hidden is said, and neither asked about nor written.
    view().exportChosen ((out / "...").getFullPathName());
    // "..." is completed to "....pdf", which begins with a dot and is refused in the settings'
    // error text instead of by a question.
    ASSERT_TRUE (qvtest::runPostedMessages());
    EXPECT_TRUE (services.presenter->shown.empty());
    EXPECT_FALSE (view().isExporting());
    EXPECT_TRUE (view().getSettings().getError().contains ("a name that begins with a dot is hidden")) << view().getSettings().getError();
    EXPECT_FALSE ((out / "....pdf").exists());
}

TEST_F (OmvelleFixture, HostExportProbesHintsSendsAndOpensTheReply)
{
    tool->openWindow();
    // Set before the export starts, as the message to Sibelius is expected to carry it.
    tool->getState().getTree().setProperty (ids::scoreAndParts, true, nullptr);
    tool->loadHostScore();
    EXPECT_EQ (status(), "Exporting Sibelius score as PDF...");
    EXPECT_FALSE (tool->getMainWindow()->isAlwaysOnTop());
    EXPECT_FALSE (view().getSettings().loadCurrentScoreButton.active);
    ASSERT_EQ (sender.connectionRequests.size(), 1u);

    tool->loadHostScore(); // ignored while one runs
    EXPECT_EQ (sender.connectionRequests.size(), 1u);

    // The hint is due at 500 ms: after 499 the first text still stands, and one more millisecond
    // changes it.
    clock->advance (499);
    EXPECT_EQ (status(), "Exporting Sibelius score as PDF...");
    clock->advance (1);
    EXPECT_EQ (status(), "Click Allow in Sibelius to continue.");
    // An empty answer lets the export go on just as true does in startExportAndAnswerProbe. The
    // hint gives way to the first text again.
    sender.connectionRequests[0] (juce::var());
    EXPECT_EQ (status(), "Exporting Sibelius score as PDF...");
    ASSERT_EQ (sender.getMethods(), juce::StringArray ("loadHostScore"));
    EXPECT_EQ (juce::JSON::toString (sender.getSent()[0].arg, true), R"({"scoreAndParts": true})");
    EXPECT_FALSE (sender.getSent()[0].withPressureLimit);

    qvtest::TempFolder scoreFolder;
    auto reply = juce::JSON::parse (R"({"ok": true})");
    // Set as properties instead of being pasted into the JSON text, so the paths need no escaping.
    reply.getDynamicObject()->setProperty ("pdfPath", fixture ("waltz.pdf").getFullPathName());
    reply.getDynamicObject()->setProperty ("scoreFolder", scoreFolder.get().getFullPathName());
    sender.replyToLast (reply);
    EXPECT_EQ (tool->getStatusWindow(), nullptr);
    EXPECT_TRUE (view().getSettings().loadCurrentScoreButton.active);
    EXPECT_TRUE (tool->getMainWindow()->isAlwaysOnTop());
    ASSERT_TRUE (qvtest::runUntil ([&] { return view().getCurrentPath() == fixture ("waltz.pdf").getFullPathName(); }, 20000));
    // The folder remembered is the score's, not the one the PDF was read from.
    EXPECT_EQ (tool->getState().getTree()[ids::lastFolder].toString(), scoreFolder.get().getFullPathName());
    EXPECT_TRUE (alerts().isEmpty());
}

TEST_F (OmvelleFixture, AQuickProbeAnswerNeverShowsTheHint)
{
    tool->openWindow();
    tool->loadHostScore();
    sender.connectionRequests[0] (juce::var());
    // The clock goes past the hint's time after the probe was answered, so a timer left running
    // would replace the text.
    clock->advance (700); // past the hint's 500 ms
    EXPECT_EQ (status(), "Exporting Sibelius score as PDF...");
    EXPECT_EQ (juce::JSON::toString (sender.getSent()[0].arg, true), R"({"scoreAndParts": false})");
}

TEST_F (OmvelleFixture, EachBadReplyGivesItsAlert)
{
    tool->openWindow();
    // Each reply and the one alert it must give. A reply that is not an object, or a failure with
    // an empty or absent error, gets the general text; a given error is shown as it is. Success
    // with an empty path, or with a path to no file, counts as no PDF written.
    const std::pair<const char*, const char*> cases[] = {
        { "\"text\"", "Could not load the current score from Sibelius." },
        { R"({"ok": false, "error": "No active score in Sibelius."})", "No active score in Sibelius." },
        { R"({"ok": false, "error": ""})", "Could not load the current score from Sibelius." },
        { R"({"ok": false})", "Could not load the current score from Sibelius." },
        { R"({"ok": true, "pdfPath": ""})", "Sibelius did not write a PDF." },
        { R"({"ok": true, "pdfPath": "/no/such/file.pdf", "scoreFolder": ""})", "Sibelius did not write a PDF." },
    };
    for (const auto& [reply, alert] : cases)
    {
        sender.clear();
        services.presenter->shown.clear();
        // Starting again also proves that the last bad reply ended its export: while one runs,
        // loadHostScore is ignored and no new probe would be recorded.
        startExportAndAnswerProbe();
        sender.replyToLast (juce::JSON::parse (reply));
        EXPECT_EQ (alerts(), juce::StringArray (alert)) << reply;
        EXPECT_EQ (tool->getStatusWindow(), nullptr);
        EXPECT_TRUE (view().getSettings().loadCurrentScoreButton.active);
    }
}

TEST_F (OmvelleFixture, ClosingTheStatusWindowAbandonsTheExport)
{
    tool->openWindow();
    startExportAndAnswerProbe();
    tool->getStatusWindow()->onClose();
    EXPECT_EQ (tool->getStatusWindow(), nullptr);
    EXPECT_TRUE (view().getSettings().loadCurrentScoreButton.active);
    EXPECT_TRUE (tool->getMainWindow()->isAlwaysOnTop());

    // The reply is a good one that would open waltz.pdf, so the path staying empty below can only
    // come from the export having been abandoned.
    auto reply = juce::JSON::parse (R"({"ok": true, "scoreFolder": ""})");
    reply.getDynamicObject()->setProperty ("pdfPath", fixture ("waltz.pdf").getFullPathName());
    sender.replyToLast (reply);
    ASSERT_TRUE (qvtest::runPostedMessages());
    EXPECT_EQ (view().getCurrentPath(), juce::String());
    EXPECT_TRUE (alerts().isEmpty());

    // A late probe answer after the main window closed is ignored too.
    tool->loadHostScore();
    // The count is taken before the window closes; the late answer must not add a loadHostScore
    // message to it.
    const int before = (int) sender.getSent().size();
    tool->closeWindow();
    sender.connectionRequests.back() (juce::var());
    EXPECT_EQ ((int) sender.getSent().size(), before);
    // Only the main window's closing asks for a shutdown; closing the status window earlier did
    // not.
    EXPECT_EQ (shutdowns, 1);
}

TEST_F (OmvelleFixture, CloseWritesTheStateAndReopeningReturnsToThePlace)
{
    tool->openInterface ({});
    tool->getMainWindow()->setBounds (60, 70, 1000, 700);
    // Read back from the window instead of taken from the numbers above, so the comparison holds
    // even if the window was placed elsewhere.
    const auto placed = tool->getMainWindow()->getScreenBounds();
    tool->getState().getTree().setProperty (ids::lineRadiusPt, 0.7, nullptr);
    tool->closeWindow();
    EXPECT_FALSE (tool->isInterfaceOpen());
    EXPECT_EQ (shutdowns, 1);
    ASSERT_TRUE (qvtest::runPostedMessages());

    const auto file = tool->getStateDir().getChildFile ("Omvelle.xml");
    ASSERT_TRUE (file.existsAsFile());
    const auto xml = juce::parseXML (file);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getStringAttribute ("lineRadiusPt"), "0.7");

    // A new tool reads the file on its first opening and sits where the last one was.
    tool = std::make_unique<LiveTool<omv::Omvelle>>();
    tool->adopt ({ .actionSender = &sender, .services = services.services() });
    tool->openInterface ({});
    EXPECT_EQ (tool->getMainWindow()->getScreenBounds(), placed);
    // The cast lets the value pass whether it came back from the XML as a number or as the text
    // "0.7".
    EXPECT_EQ ((double) tool->getState().getTree()[ids::lineRadiusPt], 0.7);
    EXPECT_EQ (tool->getState().getTree()[ids::specifyCornerRadius], juce::var (true));

    // Opening an open window only brings it forward.
    auto* window = tool->getMainWindow();
    // The same pointer afterwards shows that no second window was built.
    tool->onOpenInterface ({ .firstOpen = false });
    EXPECT_EQ (tool->getMainWindow(), window);
}
