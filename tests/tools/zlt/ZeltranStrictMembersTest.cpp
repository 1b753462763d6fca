#include "tests/tools/zlt/ZeltranQmlFixture.h"

using zlttest::line;
using zlttest::MuseScoreFileBridge;
using zlttest::MuseScoreStandIn;
using zlttest::ZeltranQml;

// A copy of Zeltran's text that reads the score's selection misspelt. qmllint
// cannot tell (the text reads through `var score = curScore`), and MuseScore
// answers the misspelt member with undefined: the text used to reply "Select
// a range of bars first." and the run showed no error. The stand-in's score
// refuses the member, and the run records the fault with its place.
TEST_F (ZeltranQml, AMisspeltMemberOfTheScoreFailsTheRun)
{
    const auto planted = shippedText().replace ("var sel = score.selection;", "var sel = score.selectoin;");
    ASSERT_NE (planted, shippedText());
    qml = qvhosts::writePlugin (folder, "Zeltran", planted.replace ("[NUV_APP_PATH]", "/opt/quorvia/quorvia-tools"));
    EXPECT_TRUE (MuseScoreStandIn::lint (qml).ok);

    auto copy = start();
    const auto reply = awaitReply (MuseScoreFileBridge::writeFetchSelection (comm, false));
    EXPECT_FALSE (reply.result.ok());
    EXPECT_NE (reply.result.errorText(), "Select a range of bars first.");
    copy->stop();
    const auto record = copy->wait();
    ASSERT_GE (record["errors"].size(), 1) << line (record);
    const auto error = record["errors"][0].toString();
    EXPECT_TRUE (error.startsWith ("file://" + qml.getFullPathName() + ":")) << error;
    EXPECT_TRUE (error.endsWith ("Score has no member 'selectoin' (MuseScore would answer undefined)")) << error;
}
