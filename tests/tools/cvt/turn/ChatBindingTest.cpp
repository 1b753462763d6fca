#include "tests/engine/product/TestServices.h"
#include "tests/hosts/assistant/AssistantStandIn.h"
#include "tests/support/TestSupport.h"
#include "tools/cvt/Corvent.h"
#include "tools/cvt/model/ChatMessage.h"
#include "tools/cvt/turn/ChatController.h"
#include "tools/cvt/ui/CvtGadget.h"

#include <gtest/gtest.h>

namespace
{
// The roles in order are enough to tell what was shown, without tying the test to the wording.
juce::StringArray shownRoles (cvt::Corvent& product)
{
    juce::StringArray roles;
    auto list = product.getState().getMessagesTree();
    for (int i = 0; i < list.getNumChildren(); ++i)
        roles.add (cvt::ChatMessage (list.getChild (i)).getRole());
    return roles;
}
} // namespace

TEST (CorventChatWindow, OpensWithTheWelcomeOnceAndRoutesItsButtonsToTheChat)
{
    qvtest::TempHome home;
    qvtest::TestServices services { home };
    qvhosts::AssistantStandIn standIn;
    LiveTool<cvt::Corvent> product;
    product.adopt ({ .services = services.services() });
    product.setServiceEndpoint (cvt::ServiceEndpoint::loopback (standIn.getPort()));

    product.createAndShowGadget();
    ASSERT_NE (product.getChatController(), nullptr);
    EXPECT_EQ (shownRoles (product).joinIntoString (","), "info");
    product.getGadget()->onClose();
    // Closing may leave work posted to the message loop; it is run before the window is opened
    // again.
    ASSERT_TRUE (qvtest::runPostedMessages());
    product.createAndShowGadget(); // reopening does not repeat the prompt
    EXPECT_EQ (shownRoles (product).joinIntoString (","), "info");

    auto* window = product.getGadget();
    window->onSend ("Make bar 2 loud");
    // Nobody is signed in, so the line is answered with another info message and the chat does not
    // stay busy.
    EXPECT_EQ (shownRoles (product).joinIntoString (","), "info,user,info");
    EXPECT_FALSE (product.getState().isBusy());
    EXPECT_TRUE (window->getFeedbackDraft().turnId.isEmpty());
    window->onClear();
    EXPECT_TRUE (shownRoles (product).isEmpty());
    window->onClose();
    EXPECT_TRUE (qvtest::runPostedMessages());
}
