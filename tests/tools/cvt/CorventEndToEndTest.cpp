#include "engine/product/ProductMgr.h"
#include "tests/hosts/assistant/AssistantStandIn.h"
#include "tests/tools/support/ToolEndToEnd.h"
#include "tools/cvt/Corvent.h"
#include "tools/cvt/model/AccountStatus.h"
#include "tools/cvt/ui/CvtGadget.h"

namespace
{
using CorventEndToEnd = qvtest::ToolEndToEnd;
}

TEST_F (CorventEndToEnd, TheMenuEntryOpensTheWindowWithTheSavedHistoryAndRefreshesTheAccount)
{
    qvhosts::AssistantStandIn assistant;
    assistant.enqueue ("/api/cvt/account", qvhosts::AssistantStandIn::fromFixture (200, "account-ok.json"));
    services.credentials->set (cvt::Corvent::deviceTokenEntry, "tok-e2e");
    const auto stateFile = paths.getTempDirectory().getChildFile ("Corvent/Corvent.xml");
    ASSERT_TRUE (stateFile.getParentDirectory().createDirectory());
    ASSERT_TRUE (stateFile.replaceWithText (R"(<CVT_STATE x="200" y="150"><MESSAGES><MESSAGE role="user" text="Add a flute"/><MESSAGE role="assistant" text="Added."/></MESSAGES></CVT_STATE>)"));

    // The kit makes the tool on first use; the test reaches it first only to
    // point it at the stand-in service.
    auto* tool = dynamic_cast<cvt::Corvent*> (kit->getProductMgr()->getOrCreateProduct ("CVT"));
    // Fatal, because the next line dereferences the pointer and a failed cast gives null.
    ASSERT_NE (tool, nullptr);
    tool->setServiceEndpoint (cvt::ServiceEndpoint::loopback (assistant.getPort()));

    ASSERT_EQ (summon ("CVT"), tool);
    ASSERT_TRUE (waitFor ([tool]
                          { return tool->getGadget() != nullptr && tool->getGadget()->isShowing(); }));
    auto* window = tool->getGadget();
    // The x and y of the saved state, 200 and 150, have to come back as the window's place.
    EXPECT_EQ (window->getPosition(), juce::Point<int> (200, 150));
    const auto& bubbles = window->getMessageList().getContent().bubbles;
    ASSERT_EQ (bubbles.size(), 2u);
    EXPECT_EQ (bubbles[1].text, "Added.");

    ASSERT_TRUE (assistant.waitForRequests (1));
    const auto refresh = assistant.getRequests()[0];
    EXPECT_EQ (refresh.path, "/api/cvt/account");
    EXPECT_EQ (refresh.header ("authorization"), "Bearer tok-e2e");
    // Polled, since a recorded request doesn't mean its reply has been applied yet.
    EXPECT_TRUE (waitFor ([tool]
                          { return cvt::AccountStatus (tool->getState().getAccountStatus()).getEmail() == "ada.lovelace@example.com"; }));
    EXPECT_EQ (window->getStatusLine().getText(), "");
    EXPECT_TRUE (sibelius->getFailures().isEmpty()) << sibelius->getFailures().joinIntoString ("\n");
}
