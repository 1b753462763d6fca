/*
 * Checks the life of the tool's window and of its saved state. A payload or the state file
 * supplies the signature that a new window shows, and closing the window writes the state back.
 * The tests call the window's handlers directly and then look at the sender, the file or a second
 * tool that reads the same directory.
 */
#include "tools/syv/Sayvel.h"
#include "tools/syv/window/SyvGadget.h"

#include "tests/engine/product/TestServices.h"
#include "tests/support/RunProgram.h"
#include "tests/support/TestSupport.h"
#include "tests/tools/support/RecordingActionSender.h"

#include <gtest/gtest.h>

namespace
{
juce::String tag() { return juce::File (QV_SYV_FIXTURES).getChildFile ("rast-like.json").loadFileAsString(); }

struct SayvelSummons : ::testing::Test
{
    qvtest::TempHome home;
    qvtest::TestServices services { home };
    qvtest::RecordingActionSender sender;
    // Held by pointer so that a test can destroy the tool and build another on the same home.
    std::unique_ptr<syv::Sayvel> tool = std::make_unique<LiveTool<syv::Sayvel>>();

    SayvelSummons()
    {
        tool->adopt ({ .actionSender = &sender, .services = services.services() });
    }

    juce::File stateFile() { return tool->getStateDir().getChildFile ("Sayvel.xml"); }
};
} // namespace

TEST_F (SayvelSummons, EachSummonsOpensANewWindowOnThePayload)
{
    tool->openInterface ({ .hostPayload = tag() });
    auto* first = tool->getGadget();
    ASSERT_NE (first, nullptr);
    EXPECT_TRUE (first->isShowing());
    EXPECT_EQ (first->getBuilder().getView().getNumSlotWidgets(), 2);

    tool->openInterface ({});
    ASSERT_NE (tool->getGadget(), nullptr);
    // The first pointer is only compared here; the window it named must not be used after a new
    // summons.
    EXPECT_NE (tool->getGadget(), first);
    EXPECT_EQ (tool->getGadget()->getBuilder().getView().getNumSlotWidgets(), 2); // an empty payload keeps it

    tool->getGadget()->getApplyButton().onClick();
    EXPECT_EQ (sender.getMethods().joinIntoString (","), "preApply");
    EXPECT_FALSE (stateFile().exists());
}

TEST_F (SayvelSummons, ClosingSavesTheStateAndDestructionDoesNot)
{
    tool->openInterface ({ .hostPayload = tag() });
    // SelectedStaves differs from the default AllStaves, so finding it in the file proves that the
    // change was saved.
    tool->getState().getTree().setProperty (syv::ids::applyTarget, "SelectedStaves", nullptr);
    tool->getGadget()->onClose();
    EXPECT_EQ (tool->getGadget(), nullptr);
    const auto saved = juce::parseXML (stateFile());
    ASSERT_NE (saved, nullptr);
    EXPECT_EQ (saved->getStringAttribute ("applyTarget"), "SelectedStaves");
    EXPECT_NE (saved->getChildByName ("SIGNATURE_LAYOUT"), nullptr);
    const auto text = stateFile().loadFileAsString();
    EXPECT_FALSE (text.replace ("\r\n", "").containsChar ('\n')); // every line ends in CR LF
    const auto xmllint = qvtest::runProgram ({ "xmllint", "--noout", stateFile().getFullPathName() }, 10000);
    ASSERT_TRUE (xmllint.started);
    EXPECT_EQ (xmllint.exitCode, 0) << xmllint.err;
    ASSERT_TRUE (qvtest::runPostedMessages());

    // A new tool reads it back; only closing saves, destruction does not.
    tool = std::make_unique<LiveTool<syv::Sayvel>>();
    tool->adopt ({ .actionSender = &sender, .services = services.services() });
    // No payload is given, so the target and the two slots checked next must come from the file.
    tool->openInterface ({});
    EXPECT_EQ (tool->getState().getApplyTarget(), syv::ApplyTarget::SelectedStaves);
    EXPECT_EQ (tool->getGadget()->getBuilder().getView().getNumSlotWidgets(), 2);
    // Makes the live state differ from the file, so a save during destruction would show up as
    // AllStaves.
    tool->getState().getTree().setProperty (syv::ids::applyTarget, "AllStaves", nullptr);
    // The path is taken before reset() because stateFile() asks the tool for its directory.
    const auto file = stateFile();
    tool.reset();
    const auto kept = juce::parseXML (file);
    ASSERT_NE (kept, nullptr);
    EXPECT_EQ (kept->getStringAttribute ("applyTarget"), "SelectedStaves");
}
