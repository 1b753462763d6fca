/*
 * Checks what Morvel sends and what it keeps, with a recording sender in place of the host and a
 * temporary home for its files. A tool is made, opened with a summons payload and then changed
 * through its state tree, as the window would do. The sender keeps each message by its position,
 * so a test can inspect it and answer it later. Tools made within one test share the home, and
 * with it the state file.
 */
#include "tools/mvel/Morvel.h"
#include "tests/engine/product/TestServices.h"
#include "tests/tools/support/RecordingActionSender.h"

#include <gtest/gtest.h>

namespace
{
struct MorvelTool : ::testing::Test
{
    qvtest::RecordingActionSender sender;
    qvtest::TempHome home;
    // Built on the home, so it is declared after it and destroyed before it.
    qvtest::TestServices services { home };

    std::unique_ptr<mvel::Morvel> make()
    {
        auto tool = std::make_unique<LiveTool<mvel::Morvel>>();
        tool->adopt ({ .actionSender = &sender, .services = services.services() });
        return tool;
    }

    juce::String lastArg() const { return juce::JSON::toString (sender.getSent().back().arg, true); }
};
} // namespace

TEST_F (MorvelTool, OpensOnThePassagesKeyAndSendsEachSubAction)
{
    auto tool = make();
    tool->openInterface (Summons::fromSibeliusPlugIn (R"({"srcKeyName":"Bb","srcKeyIsMajor":1,})"));
    // A ValueTree is a handle to shared data: setting a property here changes the tool's own
    // state, and later replies show up in the same tree.
    auto tree = tool->getState().getTree();
    EXPECT_EQ (tree["selectedKey"].toString(), "Bb_Major");

    tree.setProperty ("selectedKey", "D_Major", nullptr);
    tool->apply (true);
    tool->insertSignature();
    tool->play();
    EXPECT_EQ (sender.getMethods().joinIntoString (","), "Apply,Apply,Apply");
    EXPECT_EQ (sender.getSent()[0].arg["subAction"].toString(), "TransposeMusic");
    EXPECT_EQ (sender.getSent()[0].arg["destKeyName"].toString(), "D");
    EXPECT_EQ (sender.getSent()[1].arg["subAction"].toString(), "InsertSignature");
    EXPECT_EQ (sender.getSent()[2].arg["subAction"].toString(), "Play");
    EXPECT_FALSE (sender.getSent()[0].withPressureLimit);

    // The reply carries the passage's key as the host now sees it.
    sender.reply (0, juce::JSON::parse (R"({"srcKeyName": "D", "srcKeyIsMajor": true})"));
    EXPECT_EQ (tree["sourceKey"].toString(), "D_Major");
    // A reply of false carries no key, so the source key from the first reply stays.
    sender.reply (1, false);
    EXPECT_EQ (tree["sourceKey"].toString(), "D_Major");
}

TEST_F (MorvelTool, KeepsItsChoicesInItsStateFileAcrossLives)
{
    {
        auto tool = make();
        tool->openInterface (Summons::fromSibeliusPlugIn (R"({"srcKeyName":"A","srcKeyIsMajor":1,})"));
        auto tree = tool->getState().getTree();
        tree.setProperty ("transposingMode", "Interval", nullptr);
        tree.setProperty ("lastPressedInterval", "Min6", nullptr);
        tree.setProperty ("autoPlay", true, nullptr);
    }
    auto tool = make();
    tool->openInterface (Summons::fromSibeliusPlugIn (R"({"srcKeyName":"E","srcKeyIsMajor":0,})"));
    auto tree = tool->getState().getTree();
    EXPECT_EQ (tree["transposingMode"].toString(), "Interval");
    EXPECT_EQ (tree["lastPressedInterval"].toString(), "Min6");
    EXPECT_EQ (tree["sourceKey"].toString(), "E_Minor");
    tool->play();
    EXPECT_EQ (sender.getSent().back().arg["autoPlay"].toString(), "1");
    EXPECT_EQ (sender.getSent().back().arg["mode"].toString(), "I");
}

TEST_F (MorvelTool, AToolNeverOpenedLeavesTheStateFileAlone)
{
    {
        auto tool = make();
        tool->openInterface (Summons::fromSibeliusPlugIn (R"({"srcKeyName":"G","srcKeyIsMajor":1,})"));
        tool->getState().getTree().setProperty ("autoPlay", true, nullptr);
    }
    // This tool lives and dies without being opened. If it wrote its defaults on the way out, the
    // stored autoPlay would be lost.
    make().reset();
    auto tool = make();
    tool->openInterface ({}); // the file is read just before the first opening
    EXPECT_TRUE ((bool) tool->getState().getTree()["autoPlay"]);
}
