#include "engine/product/ProductMgr.h"
#include "tests/hosts/assistant/AssistantStandIn.h"
#include "tests/tools/cvt/turn/ChatTurnFixture.h"
#include "tests/tools/support/ToolEndToEnd.h"
#include "tools/cvt/Corvent.h"
#include "tools/cvt/model/State.h"
#include "tools/cvt/ui/CvtGadget.h"

namespace
{
using CorventChatEndToEnd = qvtest::ToolEndToEnd;
}

namespace
{
/** The files below a folder whose bytes contain a text. */
juce::StringArray filesHolding (const juce::File& folder, const juce::String& text)
{
    juce::StringArray found;
    for (const auto& entry : juce::RangedDirectoryIterator (folder, true, "*", juce::File::findFiles))
    {
        juce::MemoryBlock bytes;
        // A file that can't be loaded is passed over, so an empty result speaks for the readable
        // files alone.
        if (entry.getFile().loadFileAsData (bytes) && bytes.toString().contains (text))
            found.add (entry.getFile().getFullPathName());
    }
    return found;
}

std::string renameCall()
{
    // The var built in the return statement takes a counted reference to this raw object, so
    // nothing has to delete it.
    auto* args = new juce::DynamicObject();
    args->setProperty ("summary", "Rename the score");
    args->setProperty ("barNumbering", "internal");
    args->setProperty ("source", "const score = Sibelius.ActiveScore;\nscore.Title = \"Sonata\";");
    return chattest::toolCallReply ("runScript", juce::var (args));
}
} // namespace

TEST_F (CorventChatEndToEnd, ATypedRequestIsProposedConfirmedWithEnterLoggedAndUndone)
{
    const juce::String token = "tok-e2e-5b81c0d7";
    qvhosts::AssistantStandIn assistant;
    assistant.enqueue ("/api/cvt/account", qvhosts::AssistantStandIn::fromFixture (200, "account-ok.json"));
    // One chat reply is enough, because confirming and undoing go to the host and not back to the
    // model.
    assistant.enqueue ("/api/cvt/chat", { 200, renameCall() });
    services.credentials->set (cvt::Corvent::deviceTokenEntry, token);
    sibelius->withSession ([] (manuscript::Session& s)
                           {
                               auto& score = *s.getScore();
                               score.title = "Etude";
                               score.setBarLengths ({ 1024, 1024, 1024, 1024 });
                               auto& flute = score.addStaff();
                               flute.fullName = "Flute";
                               flute.shortName = "Fl.";
                               // The stand-in keeps no undo history: its undo puts the old title back.
                               s.getHost().onExecute = [&s] (const juce::String& command)
                               {
                                   if (command == "undo")
                                       s.getScore()->title = "Etude";
                               };
                           });
    const auto scoreTitle = [this]
    {
        juce::String t;
        sibelius->withSession ([&t] (manuscript::Session& s) { t = s.getScore()->title; });
        return t;
    };

    auto* tool = dynamic_cast<cvt::Corvent*> (kit->getProductMgr()->getOrCreateProduct ("CVT"));
    ASSERT_NE (tool, nullptr);
    tool->setServiceEndpoint (cvt::ServiceEndpoint::loopback (assistant.getPort()));
    ASSERT_EQ (summon ("CVT"), tool);
    ASSERT_TRUE (waitFor ([tool] { return tool->getGadget() != nullptr && tool->getGadget()->isShowing(); }));
    auto* window = tool->getGadget();
    // This copy is made once and polled to the end, so it has to reflect changes the tool makes
    // later.
    auto state = tool->getState();

    window->getInput().insertTextAtCaret ("Call the score Sonata"); // typed, as a person would
    window->getInput().keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    ASSERT_TRUE (waitFor ([&state] { return state.isAwaitingConfirmation(); }, 15000)) << sibelius->getFailures().joinIntoString ("\n");
    EXPECT_EQ (scoreTitle(), "Etude"); // the dry run changed nothing
    const auto& bubbles = window->getMessageList().getContent().bubbles;
    ASSERT_FALSE (bubbles.empty());
    EXPECT_TRUE (bubbles.back().text.endsWith ("\nPress Enter or Execute to apply, or Cancel.")) << bubbles.back().text;

    // Nothing is typed before this Enter, so the key that sent the request now confirms the
    // proposal.
    window->getInput().keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    // Both flags are needed: isBusy is already false while a proposal waits, so alone it would end
    // the wait before the script ran.
    ASSERT_TRUE (waitFor ([&state] { return ! state.isBusy() && ! state.isAwaitingConfirmation(); }, 15000));
    EXPECT_EQ (scoreTitle(), "Sonata");
    EXPECT_EQ (window->getMessageList().getContent().bubbles.back().text, "Rename the score\nDone.");


    juce::StringArray lines;
    lines.addLines (tool->getUsageLogFile().loadFileAsString());
    lines.removeEmptyStrings();
    // One line for the proposal and one for its execution, joined by turnId. The undo comes later
    // and isn't counted here.
    ASSERT_EQ (lines.size(), 2);
    const auto turn = juce::JSON::parse (lines[0]);
    const auto executed = juce::JSON::parse (lines[1]);
    EXPECT_EQ (turn["outcome"].toString(), "proposed");
    EXPECT_EQ (executed["event"].toString(), "executed");
    EXPECT_EQ (executed["turnId"].toString(), turn["turnId"].toString());

    window->getButton ("Undo").onClick();
    ASSERT_TRUE (waitFor ([&state] { return ! state.isBusy(); }, 15000));
    EXPECT_EQ (scoreTitle(), "Etude");
    EXPECT_EQ (window->getMessageList().getContent().bubbles.back().text, "Undid the last change.");

    // Closing and running the posted messages come before the search, so that files written on the
    // way out are searched too.
    window->onClose();
    ASSERT_TRUE (qvtest::runPostedMessages());
    EXPECT_TRUE (filesHolding (home.getHome(), token).isEmpty()) << filesHolding (home.getHome(), token).joinIntoString ("\n");
    EXPECT_TRUE (filesHolding (paths.getTempDirectory(), token).isEmpty());
    EXPECT_TRUE (sibelius->getFailures().isEmpty()) << sibelius->getFailures().joinIntoString ("\n");
}
