// The mailbox files as anyone who can write the Sibelius folder may leave
// them: a FIFO or a link to a device at the guest outbox, a NUL in the host
// outbox.

#include "tests/engine/comm/MailboxFixture.h"

#include <string>
#include <sys/stat.h>

using CommFiles = qvtest::MailboxFixture;

// A FIFO at the guest outbox held the message thread for good the next time
// a tool sent a line (seen with Vardex closing): the check for a UTF-16 mark
// opened it with JUCE's stream before the non-blocking append.
TEST_F (CommFiles, TheGuestOutboxIsNeverWaitedOn)
{
    const auto outbox = file ("guestOutbox.txt");
    ASSERT_EQ (::mkfifo (outbox.getFullPathName().toRawUTF8(), 0600), 0);
    {
        comm::Comm comm (link(), handler);
        comm.sendMessage ("VD.CLOSE|{}");
        comm.shutDown();
    }
    ASSERT_FALSE (told().isEmpty());
    EXPECT_TRUE (told().joinIntoString ("\n").contains ("guestOutbox.txt: not a regular file")) << told().joinIntoString ("\n");

    // A link to /dev/zero: the append replaces the link by the kit's own
    // file, as for any link there, and nothing reads the device.
    ASSERT_TRUE (outbox.deleteFile());
    ASSERT_TRUE (juce::File ("/dev/zero").createSymbolicLink (outbox, true));
    {
        comm::Comm comm (link(), handler);
        comm.sendMessage ("VD.CLOSE|{}");
        comm.shutDown();
    }
    EXPECT_FALSE (outbox.isSymbolicLink());
    EXPECT_TRUE (outbox.loadFileAsString().endsWith (":VD.CLOSE|{}\r\n")) << outbox.loadFileAsString();
    EXPECT_TRUE (told().joinIntoString ("\n").contains ("symbolic link")) << told().joinIntoString ("\n");
}

// A NUL ended the text of the host outbox: every later line was silently
// never taken.
TEST_F (CommFiles, ANulInAMailboxFileIsOneBadLineToldAndPassedOver)
{
    using namespace std::string_literals;
    const auto bytes = "H1:OXT.USER_TRIGGER|{}\r\nH2:KR.USER\0TRIGGER|{}\r\nH3:ZLT.USER_TRIGGER|{}\r\n"s;
    ASSERT_TRUE (file ("hostOutbox.txt").replaceWithData (bytes.data(), bytes.size()));

    comm::Comm comm (link(), handler);
    EXPECT_EQ (comm.processHostOutbox(), 2);
    EXPECT_EQ (handler.messages, (std::vector<qvtest::Recorded> { { "OXT", "USER_TRIGGER" }, { "ZLT", "USER_TRIGGER" } }));
    ASSERT_EQ (told().size(), 1);
    EXPECT_EQ (told()[0], "hostOutbox.txt: line 2: passed over: it holds a NUL byte");

    // The guest outbox rewritten by the housekeeping keeps the lines around
    // one with a NUL.
    const auto guest = "G1:OXT.A|{}\r\nG2:\0\r\nG3:OXT.B|{}\r\n"s;
    ASSERT_TRUE (file ("guestOutbox.txt").replaceWithData (guest.data(), guest.size()));
    comm.sendMessage ("OXT.C|{}");
    const auto kept = file ("guestOutbox.txt").loadFileAsString();
    EXPECT_TRUE (kept.startsWith ("G1:OXT.A|{}\r\nG3:OXT.B|{}\r\n") && kept.endsWith (":OXT.C|{}\r\n")) << kept;
    comm.shutDown();
}
