/*
 * Sets extreme input before the mailbox link, the kit's start and the frame readers, and checks
 * that it is refused or replaced while good input still gets through. The fixture cases write
 * their files first, then build a Comm or a Kit over them, because the object has to meet the bad
 * file when it starts or first reads. They then compare the files left behind, the handler's
 * messages and the reports in told(). The frame case needs no fixture and calls the readers
 * directly.
 */
#include "engine/comm/Comm.h"
#include "engine/comm/web-socket/HostInvocation.h"
#include "engine/product/Kit.h"
#include "engine/product/KitPaths.h"
#include "engine/text/OutsideText.h"
#include "platform/SafeFiles.h"
#include "tests/engine/comm/MailboxFixture.h"

#include <gtest/gtest.h>

#include <unistd.h>

using qvtest::Recorded;
using CommHardeningTest = qvtest::MailboxFixture;

// A saturated id would have become the last one taken, and every later line
// would have been skipped for good.
TEST_F (CommHardeningTest, AHostIdBeyondThe32BitRangeIsRefusedAndBlocksNothing)
{
    // The mark stands at H2, so H3 is still to be taken. 99999999999 is above 2147483647, the
    // largest signed 32-bit value, and its negative is below the smallest.
    write ("guestCommState.txt", "currentMessageId=G0\r\nlastReceived=H2");
    write ("hostOutbox.txt", "H99999999999:OXT.USER_TRIGGER|{}\nH3:ZLT.USER_TRIGGER|{}\nH-99999999999:KR.USER_TRIGGER|{}\n");

    comm::Comm comm (link(), handler);
    EXPECT_EQ (comm.processHostOutbox(), 1);
    EXPECT_EQ (handler.messages, (std::vector<Recorded> { { "ZLT", "USER_TRIGGER" } }));
    EXPECT_TRUE (file ("guestCommState.txt").loadFileAsString().endsWith ("lastReceived=H3"));

    ASSERT_EQ (told().size(), 1);
    EXPECT_TRUE (told()[0].contains ("32-bit") && told()[0].contains ("H99999999999:OXT") && told()[0].contains ("H-99999999999:KR")) << told()[0];

    // H4 is taken only if the refused id left the mark at H3; a mark clamped to 2147483647 would
    // make 4 look old.
    write ("hostOutbox.txt", "H99999999999:OXT.USER_TRIGGER|{}\nH4:VD.USER_TRIGGER|{}\n");
    EXPECT_EQ (comm.processHostOutbox(), 1);
    EXPECT_EQ (handler.messages.back(), (Recorded { "VD", "USER_TRIGGER" }));
    comm.shutDown();
}

TEST_F (CommHardeningTest, AGuestLineIsNeverAppendedThroughALink)
{
    const auto usersFile = home.getHome().getChildFile ("letter.txt");
    ASSERT_TRUE (usersFile.replaceWithText ("Dear friend"));
    // The link has to exist before the first send. An append that followed it would put the G1
    // line into letter.txt.
    ASSERT_EQ (::symlink (usersFile.getFullPathName().toRawUTF8(), file ("guestOutbox.txt").getFullPathName().toRawUTF8()), 0);

    comm::Comm comm (link(), handler);
    comm.sendMessage ("OXT.HELLO|{}");

    EXPECT_EQ (usersFile.loadFileAsString(), "Dear friend");
    EXPECT_FALSE (file ("guestOutbox.txt").isSymbolicLink());
    EXPECT_EQ (file ("guestOutbox.txt").loadFileAsString(), "G1:OXT.HELLO|{}\r\n");
    ASSERT_EQ (told().size(), 1);
    EXPECT_TRUE (told()[0].contains ("symbolic link") && told()[0].contains ("guestOutbox.txt")) << told()[0];
    comm.shutDown();
}

TEST_F (CommHardeningTest, MailboxFilesOverTheirLimitAreRefusedAndNeverCutShort)
{
    // Each line is 13 bytes with its line end. The division rounds down, so one more line passes
    // the limit: for a limit of 100, 7 + 1 lines make 104 bytes.
    const auto lines = (int) (text::maxMailboxFileBytes.value / 13) + 1;
    const auto huge = juce::String::repeatedString ("G1:OXT.X|{}\r\n", lines);
    write ("guestOutbox.txt", huge);
    write ("hostOutbox.txt", juce::String::repeatedString ("H1:OXT.X|{}\r\n", lines));

    comm::Comm comm (link(), handler);
    EXPECT_EQ (comm.processHostOutbox(), 0);
    EXPECT_TRUE (handler.messages.empty());
    EXPECT_EQ (file ("guestOutbox.txt").getSize(), (juce::int64) huge.length()); // housekeeping left it whole

    ASSERT_GE (told().size(), 2);
    EXPECT_TRUE (told()[0].contains ("hostOutbox.txt") && told()[0].contains ("maxMailboxFileBytes")) << told()[0];
    EXPECT_TRUE (told()[1].contains ("guestOutbox.txt") && told()[1].contains ("maxMailboxFileBytes")) << told()[1];
    comm.shutDown();
}

TEST_F (CommHardeningTest, AnUnreadableMailboxStateIsPutAsideAndTheLinkStarts)
{
    const auto deep = juce::String::repeatedString ("<a>", 200000);
    write ("Comm", deep);

    comm::Comm comm (link(), handler);
    EXPECT_EQ (comm.getStateTree().getNumProperties(), 0);
    const auto aside = onlyFileStartingWith ("Comm.unreadable-");
    ASSERT_TRUE (aside.existsAsFile());
    EXPECT_EQ (aside.loadFileAsString(), deep);
    ASSERT_EQ (told().size(), 1);
    EXPECT_TRUE (told()[0].contains ("maxOutsideNesting")) << told()[0];

    // This property can reach the second Comm only through the file, so shutDown has to come
    // before that Comm is built.
    comm.getStateTree().setProperty ("kept", 1, nullptr);
    comm.shutDown(); // the defaults are written in its place
    comm::Comm again (link(), handler);
    EXPECT_EQ ((int) again.getStateTree()["kept"], 1);
    EXPECT_EQ (told().size(), 1); // told once
    again.shutDown();
}

// An AppState.xml nested 200,000 deep once crashed every start.
TEST_F (CommHardeningTest, TheKitStartsOnDefaultsOverAnAppStateNestedTooDeep)
{
    const auto deep = "<?xml version=\"1.0\"?>" + juce::String::repeatedString ("<APP_STATE>", 200000);
    write ("AppState.xml", deep);
    // One leftover lies beside AppState.xml and one under the kit root, so the clean-up has to
    // reach both places.
    const auto staleName = platform::files::temporaryNameFor ("AppState.xml", 1, "Xy12Ab").toStdString();
    write (staleName.c_str(), "half a write");
    const auto staleInRoot = paths.getKitRoot().getChildFile (platform::files::temporaryNameFor ("KWE.plg", 1, "Q1w2E3"));
    ASSERT_TRUE (staleInRoot.replaceWithText ("half a plug-in"));

    {
        Kit kit (KitShellKind::standalone, services.services());
        kit.start();
        EXPECT_EQ (kit.getAppState().getTree().getNumChildren(), 0);
        ASSERT_EQ (told().size(), 1);
        EXPECT_TRUE (told()[0].contains ("AppState.xml") && told()[0].contains ("maxOutsideNesting")) << told()[0];

        // The stale temporaries go beside the start, not before it.
        EXPECT_TRUE (qvtest::runUntil ([&] { return ! file (staleName.c_str()).exists() && ! staleInRoot.exists(); }, 30000));
        kit.shutDown();
    }

    EXPECT_EQ (onlyFileStartingWith ("AppState.xml.unreadable-").loadFileAsString(), deep);
    EXPECT_TRUE (file ("AppState.xml").loadFileAsString().contains ("APP_STATE"));

    // This kit is built but not started; the count still holds just the first kit's report.
    Kit again (KitShellKind::standalone, services.services());
    EXPECT_EQ (told().size(), 1);
}

// One frame nested behind a single-quoted string went past the old guard.
TEST (HostFrames, DeepNestingBehindEitherQuoteIsNoReply)
{
    const auto deep = juce::String::repeatedString ("[", 200000);
    // The second frame has a double quote inside a single-quoted string. A scan that knows only
    // double quotes counts nine before the brackets, an odd number, and takes the nesting for
    // text. The third adds an escaped single quote, which misleads a scan that ignores the
    // backslash.
    for (const juce::String& frame : { "{\"returnValue\": {\"msgId\": 7, \"methodRes\": " + deep,
                                       "{\"x\": '\"', \"returnValue\": {\"msgId\": 7, \"methodRes\": " + deep,
                                       "{\"sessionToken\": \"t\", \"x\": '\\'\"', \"y\": " + deep })
    {
        EXPECT_FALSE (comm::invocation::readReply (frame).has_value());
        // The third frame gives its sessionToken ahead of the nesting and must still yield
        // nothing.
        EXPECT_EQ (comm::invocation::readIntroReplyToken (frame), "");
    }

    // The opposite case: brackets inside a single-quoted string are text and must not count as
    // nesting.
    const auto reply = comm::invocation::readReply ("{\"returnValue\": {\"msgId\": 7, \"methodRes\": {\"a\": '\"[[['}}}");
    ASSERT_TRUE (reply.has_value());
    EXPECT_EQ (reply->methodRes["a"].toString(), "\"[[[");
}
