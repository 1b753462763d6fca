#include "tests/tools/zlt/ZeltranQmlFixture.h"

using zlttest::MuseScoreFileBridge;
using zlttest::ZeltranQml;

// The kit writes its command as soon as the lock names a leader. A copy of
// Zeltran's text that holds still after writing its lock until that command
// has come places the command where a busy machine can: after the lock, before
// the copy's first look at the mailbox. The copy serves it rather than taking
// it for one left over from before it led.
TEST_F (ZeltranQml, ACommandWrittenAsTheLockAppearsIsServed)
{
    const juce::String writeLock = "        return otherFile.write(JSON.stringify(lock));\n";
    const auto planted = shippedText().replace (writeLock,
                                                "        var written = otherFile.write(JSON.stringify(lock));\n"
                                                "        commandFile.source = commDir() + \"/zlt-to-musescore.json\";\n"
                                                "        for (var until = Date.now() + 20000; !commandFile.exists() && Date.now() < until;) {}\n"
                                                "        return written;\n");
    ASSERT_NE (planted, shippedText());
    qml = qvhosts::writePlugin (folder, "Zeltran", planted.replace ("[NUV_APP_PATH]", "/opt/quorvia/quorvia-tools"));

    auto copy = start();
    const auto reply = awaitReply (MuseScoreFileBridge::writeFetchSelection (comm, false));
    EXPECT_FALSE (reply.pending);
    EXPECT_TRUE (reply.result.ok()) << reply.result.errorText();
    copy->stop();
    const auto record = copy->wait();
    EXPECT_EQ (record["errors"].size(), 0) << zlttest::line (record);
}
