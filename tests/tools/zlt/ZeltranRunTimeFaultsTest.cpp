#include "tests/tools/zlt/ZeltranQmlFixture.h"

using zlttest::line;
using zlttest::MuseScoreFileBridge;
using zlttest::MuseScoreStandIn;
using zlttest::ZeltranQml;

namespace
{
// The line of the text the planted line stands on, from 1.
int lineOf (const juce::String& text, const juce::String& planted)
{
    const auto at = text.indexOf (planted);
    return at < 0 ? 0 : juce::StringArray::fromLines (text.substring (0, at)).size();
}

// Zeltran's text with one name of the passage from replaced, installed as
// the plug-in the fixture starts; answers the text and the planted line.
struct Planted
{
    juce::String text;
    int line = 0;
};

Planted plant (ZeltranQml& z, const juce::String& from, const juce::String& name, const juce::String& misspelt)
{
    Planted p { ZeltranQml::shippedText().replace (from, juce::String (from).replace (name, misspelt)) };
    EXPECT_NE (p.text, ZeltranQml::shippedText()) << from;
    p.line = lineOf (p.text, misspelt);
    z.qml = qvhosts::writePlugin (z.folder, "Zeltran", p.text.replace ("[NUV_APP_PATH]", "/opt/quorvia/quorvia-tools"));
    return p;
}
} // namespace

// A copy of Zeltran's text that calls a function of its own misspelt while it
// encodes the selection. The text catches the ReferenceError and replies
// with its message; the run used to show no error at all. The stand-in
// records the fault with the file and line where it was raised.
TEST_F (ZeltranQml, AMisspeltFunctionOfItsOwnTheTextCatchesIsAnErrorOfTheRun)
{
    const auto planted = plant (*this, "        var end = endOfScore(score);\n        var startStaff = 0;", "endOfScore(", "endOfScor(");
    auto copy = start();
    const auto reply = awaitReply (*copy, MuseScoreFileBridge::writeFetchSelection (comm, false));
    EXPECT_FALSE (reply.pending);
    EXPECT_FALSE (reply.result.ok());
    EXPECT_TRUE (reply.result.errorText().contains ("endOfScor is not defined")) << reply.result.errorText();
    copy->stop();
    const auto record = copy->wait();
    EXPECT_EQ (record["end"].toString(), "stopped") << line (record);
    ASSERT_EQ (record["errors"].size(), 1) << line (record);
    EXPECT_EQ (record["errors"][0].toString(),
               "file://" + qml.getFullPathName() + ":" + juce::String (planted.line) + ": ReferenceError: endOfScor is not defined");
}

// A copy that writes a misspelt member of its FileIO as it polls for
// commands. Nothing catches the error: the poll ends there each time, and
// the run used to go on without ever replying. The stand-in records the
// fault with its place and ends the run at once, and the wait for the reply
// ends with it.
TEST_F (ZeltranQml, AWriteToAMisspeltMemberOfItsFileIoEndsTheRunWithItsPlace)
{
    const auto planted = plant (*this, "            return;\n        commandFile.source = commandPath;\n        if (!commandFile.exists())\n            return;\n        var mtime",
                                "commandFile.source", "commandFile.sorce");
    auto copy = start();
    const auto began = juce::Time::getMillisecondCounterHiRes();
    const auto reply = awaitReply (*copy, MuseScoreFileBridge::writeFetchSelection (comm, false));
    EXPECT_TRUE (reply.pending);
    EXPECT_LT (juce::Time::getMillisecondCounterHiRes() - began, 10000.0);
    EXPECT_TRUE (copy->hasEnded());
    const auto record = copy->wait();
    EXPECT_EQ (record["end"].toString(), "fault") << line (record);
    ASSERT_EQ (record["errors"].size(), 1) << line (record);
    EXPECT_EQ (record["errors"][0].toString(),
               "file://" + qml.getFullPathName() + ":" + juce::String (planted.line) + ": Error: Cannot assign to non-existent property \"sorce\"");
}
