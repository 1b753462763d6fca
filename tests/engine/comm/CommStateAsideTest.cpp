// The kit's mailbox counters, when their file cannot be read: what it held
// is set aside before the counters are written again, as for every state
// file of the kit.

#include "engine/text/OutsideText.h"
#include "tests/engine/comm/MailboxFixture.h"

#include <sys/stat.h>

using CommStateAside = qvtest::MailboxFixture;

// A guestCommState.txt over its limit was read as empty and written over,
// with nothing kept and nothing said.
TEST_F (CommStateAside, ACounterFileThatCannotBeReadIsSetAsideAndTheLinkGoesOn)
{
    const auto state = file ("guestCommState.txt");
    const auto huge = "currentMessageId=G7\r\nlastReceived=H2\r\n" + juce::String::repeatedString ("x", (int) text::maxStateFileBytes.value);

    struct Case
    {
        const char* what;
        std::function<void()> make;
        const char* reason;
    };
    const Case cases[] = {
        { "over its limit", [&] { write ("guestCommState.txt", huge); }, "maxStateFileBytes" },
        { "a FIFO", [&] { ASSERT_EQ (::mkfifo (state.getFullPathName().toRawUTF8(), 0600), 0); }, "not a regular file" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        for (const auto& f : paths.getTempDirectory().findChildFiles (juce::File::findFiles, false, "*"))
            f.deleteFile();
        c.make();
        write ("hostOutbox.txt", "H1:OXT.USER_TRIGGER|{}\n");
        const auto toldBefore = told().size();

        comm::Comm comm (link(), handler);
        EXPECT_EQ (comm.processHostOutbox(), 1); // the counters start again from none
        EXPECT_EQ (state.loadFileAsString(), "currentMessageId=G0\r\nlastReceived=H1");

        const auto aside = onlyFileStartingWith ("guestCommState.txt.unreadable-");
        ASSERT_TRUE (aside.exists());
        if (c.what == juce::String ("over its limit"))
        {
            EXPECT_EQ (aside.getSize(), (juce::int64) huge.getNumBytesAsUTF8());
        }

        ASSERT_EQ (told().size(), toldBefore + 1);
        const auto message = told()[toldBefore];
        EXPECT_TRUE (message.contains ("guestCommState.txt") && message.contains (c.reason) && message.contains (aside.getFullPathName())) << message;
        comm.shutDown();
    }
}
