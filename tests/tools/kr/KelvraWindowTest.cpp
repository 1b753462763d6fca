#include "tests/engine/product/TestServices.h"
#include "tests/tools/support/RecordingActionSender.h"
#include "tools/kr/Kelvra.h"
#include "tools/kr/window/KrGadget.h"
#include "ui/gfx/Fonts.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

namespace
{
const char* threePages = R"({"pageCount": 3, "pageList": [
    {"index": 0, "firstBar": 1, "barCount": 12, "systemCount": 3},
    {"index": 1, "firstBar": 13, "barCount": 10, "systemCount": 4},
    {"index": 2, "firstBar": 23, "barCount": 8, "systemCount": 2}]})";

// Kelvra with a recording sender: the test plays the host.
struct KelvraFixture : ::testing::Test
{
    qvtest::RecordingActionSender sender;
    qvtest::TempHome home;
    qvtest::TestServices services { home };
    std::unique_ptr<kr::Kelvra> tool = std::make_unique<LiveTool<kr::Kelvra>>();

    KelvraFixture()
    {
        tool->adopt ({ .actionSender = &sender, .services = services.services() });
    }

    // Summons the tool and answers its "init".
    void summon (const juce::var& reply)
    {
        tool->openInterface (Summons::fromSibeliusPlugIn ("{\"pageCount\":\"3\"}"));
        ASSERT_EQ (sender.getSent().back().method, "init");
        sender.replyToLast (reply);
    }

    static void settle() { qvtest::runPostedMessages(); }
};
} // namespace

TEST_F (KelvraFixture, ShowsTheScriptOfThePagesAndReplacesTheWindowInPlace)
{
    summon (juce::JSON::parse (threePages));
    auto* first = tool->getGadget();
    ASSERT_NE (first, nullptr);
    EXPECT_TRUE (first->isOnDesktop());
    EXPECT_EQ (first->getEditor().getText(), "12a3 - 22a4 - 30a2");
    EXPECT_EQ (tool->getState().getPageCount(), 3);
    // The editor's face is no system face here: the embedded monospace face stands in.
    EXPECT_EQ (first->getEditor().getFont().getTypefaceName(), "Courier New");
    EXPECT_NE (Fonts::findSubstitute ("Courier New", "Regular"), nullptr);
    first->setTopLeftPosition (150, 120);
    first->getEditor().setText ("being edited");

    // A bad description keeps the pages; the new window shows their script
    // where the old one stood.
    summon (juce::JSON::parse ("{\"pageCount\": 0, \"pageList\": []}"));
    auto* second = tool->getGadget();
    ASSERT_NE (second, nullptr);
    EXPECT_EQ (second->getEditor().getText(), "12a3 - 22a4 - 30a2");
    EXPECT_EQ (second->getPosition(), juce::Point<int> (150, 120));
    EXPECT_EQ (juce::Desktop::getInstance().getNumComponents(), 1);

    summon (juce::JSON::parse (R"({"pageCount": 1, "pageList": [{"firstBar": 1, "barCount": 4, "systemCount": 1}]})"));
    EXPECT_EQ (tool->getGadget()->getEditor().getText(), "4a1");
}

TEST_F (KelvraFixture, ReturnAppliesAndShiftReturnBreaksTheLine)
{
    summon (juce::JSON::parse (threePages));
    auto& editor = tool->getGadget()->getEditor();
    editor.setText ("12a3");
    editor.moveCaretToEnd();
    editor.keyPressed (juce::KeyPress (juce::KeyPress::returnKey, juce::ModifierKeys::shiftModifier, 0));
    EXPECT_EQ (editor.getText(), "12a3\n");
    editor.insertTextAtCaret ("22a4");
    editor.keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    EXPECT_EQ (editor.getText(), "12a3\n22a4");

    ASSERT_EQ (sender.getSent().back().method, "applyLayoutScript");
    EXPECT_FALSE ((bool) sender.getSent().back().onResponse);
    EXPECT_EQ (juce::JSON::toString (sender.getSent().back().arg["pageList"][1]["systemList"], true),
               R"([{"firstBar": 13, "lastBar": 15}, {"firstBar": 16, "lastBar": 17}, {"firstBar": 18, "lastBar": 20}, {"firstBar": 21, "lastBar": 22}])");

    // The Apply button sends the same; an empty editor sends no page.
    editor.setText ("");
    tool->getGadget()->getApplyButton().onClick();
    EXPECT_EQ (juce::JSON::toString (sender.getSent().back().arg, true), R"({"pageList": []})");
    EXPECT_TRUE (services.presenter->messages().isEmpty());
}

TEST_F (KelvraFixture, AScriptWithAnUnreadableEntrySendsNothingAndShowsTheEntry)
{
    summon (juce::JSON::parse (threePages));
    auto& editor = tool->getGadget()->getEditor();
    editor.setText ("12a3 - 20b2");
    editor.keyPressed (juce::KeyPress (juce::KeyPress::returnKey));

    // The first page used to go to the host before the message.
    EXPECT_EQ (sender.getMethods().joinIntoString (","), "init");
    EXPECT_EQ (services.presenter->messages(),
               juce::StringArray ("Could not recognize syntax of page 2: '20b2'. Remember to use [Last bar]a[SystemCount]"));
    EXPECT_EQ (editor.getText(), "12a3 - 20b2");
}

TEST_F (KelvraFixture, TheCloseButtonReleasesTheWindowAfterItsHandler)
{
    summon (juce::JSON::parse (threePages));
    juce::Component::SafePointer<kr::KrGadget> gadget (tool->getGadget());
    gadget->onClose();
    // Still alive while the handler that ran the callback unwinds; the tool
    // has let it go.
    ASSERT_NE (gadget, nullptr);
    EXPECT_FALSE (gadget->isVisible());
    EXPECT_EQ (tool->getGadget(), nullptr);
    settle();
    EXPECT_EQ (gadget, nullptr);

    // A window closed and then replaced before the release keeps the new one.
    summon (juce::JSON::parse (threePages));
    tool->getGadget()->onClose();
    summon (juce::JSON::parse (threePages));
    auto* replacement = tool->getGadget();
    settle();
    EXPECT_EQ (tool->getGadget(), replacement);

    // The tool gone first: the pending release finds nothing to touch.
    replacement->onClose();
    tool.reset();
    settle();
}
