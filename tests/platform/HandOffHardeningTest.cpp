// The hand-off between launches: what runs is what the later launch reports,
// and no idle or slow peer holds the kit's socket for everyone else.

#include "tests/platform/SingleInstanceRoles.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <future>
#include <string>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

using platform::SingleInstance;

namespace
{
// A raw peer on the kit's socket, speaking as much of the wire form as a
// test wants.
class RawPeer
{
public:
    explicit RawPeer (const juce::File& socketFile)
    {
        fd = ::socket (AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        const auto path = socketFile.getFullPathName();
        std::memcpy (address.sun_path, path.toRawUTF8(), (size_t) path.getNumBytesAsUTF8());
        connected = ::connect (fd, reinterpret_cast<sockaddr*> (&address), sizeof (address)) == 0;
    }

    ~RawPeer() { ::close (fd); }

    void sendBytes (const std::string& bytes) { ASSERT_EQ (::send (fd, bytes.data(), bytes.size(), MSG_NOSIGNAL), (ssize_t) bytes.size()); }

    void sendRequest (const platform::Arguments& arguments)
    {
        const auto length = [] (size_t n) { return std::string { (char) (n >> 24), (char) (n >> 16), (char) (n >> 8), (char) n }; };
        std::string form;
        for (const auto& argument : arguments)
            form += length (argument.size()) + argument;
        sendBytes ("QVK3" + length (form.size()) + form);
    }

    // The listener's one-byte answer, read from the message thread while its
    // loop runs (the answer comes from the listener's own thread).
    char answer()
    {
        char reply = 0;
        qvtest::runUntil ([&] { return ::recv (fd, &reply, 1, MSG_DONTWAIT) == 1; }, 3000);
        return reply;
    }

    // Whether the kit has closed this connection (it wrote nothing to it).
    bool closedByKit()
    {
        char byte = 0;
        return ::recv (fd, &byte, 1, MSG_DONTWAIT | MSG_PEEK) == 0;
    }

    bool connected = false;

private:
    int fd = -1;
};

// Connections to the socket that wait in its queue, as the system's table of
// Unix sockets lists them: each under the socket's path, beside the listening
// socket itself.
int connectionsWaitingAt (const juce::File& socketFile)
{
    // Num RefCount Protocol Flags Type St Inode Path; the listening socket's
    // flags are __SO_ACCEPTCON.
    std::ifstream table ("/proc/net/unix");
    int found = 0;
    for (std::string row; std::getline (table, row);)
    {
        auto fields = juce::StringArray::fromTokens (juce::String (row), " ", "");
        fields.removeEmptyStrings();
        if (fields.size() == 8 && fields[7] == socketFile.getFullPathName() && fields[3] != "00010000")
            ++found;
    }
    return found;
}

struct HandOffTest : ::testing::Test
{
    qvtest::TempHome home;
    SingleInstance first { home.places() };
    juce::StringArray received;

    void SetUp() override
    {
        ASSERT_EQ (qvtest::roleOf (first.claimOrHandOff ({ "--hub" })), "primary");
    }

    void listen()
    {
        ASSERT_TRUE (first.startListening ([this] (const platform::Arguments& a) { received.add (platform::decodeArguments (a).joinIntoString (" ")); }));
    }
};
} // namespace

TEST_F (HandOffTest, ALaunchThatGaveUpBeforeTheKitListenedLeavesNothingToRunLater)
{
    // The kit is slow to start: the launch's request waits in the socket's
    // queue until the launch reports failure and ends.
    SingleInstance late (home.places(), "kit", 300);
    ASSERT_FALSE (late.claimOrHandOff ({ "--purge-host-plugins" }).ok());

    listen();

    // The next launch is served as ever, and alone: the stale request,
    // queued before it, would have come first.
    SingleInstance next (home.places());
    EXPECT_EQ (qvtest::roleOf (next.claimOrHandOff ({ "--hub" })), "handedOff");
    EXPECT_TRUE (qvtest::runUntil ([&] { return received == juce::StringArray ("--hub"); }));
}

TEST_F (HandOffTest, ARequestAnsweredButNeverConfirmedDoesNotRun)
{
    listen();
    {
        RawPeer peer (first.getSocketFile());
        ASSERT_TRUE (peer.connected);
        peer.sendRequest ({ "--uninstall" });
        EXPECT_EQ (peer.answer(), 'A');
    } // ends without confirming, as a launch past its deadline does

    {
        RawPeer peer (first.getSocketFile());
        peer.sendRequest ({ "--hub" });
        EXPECT_EQ (peer.answer(), 'A');
        peer.sendBytes ("C");
        EXPECT_TRUE (qvtest::runUntil ([&] { return ! received.isEmpty(); }));
    }
    ASSERT_TRUE (qvtest::runPostedMessages());
    EXPECT_EQ (received, juce::StringArray ("--hub"));
}

TEST_F (HandOffTest, IdleAndSlowPeersDoNotHoldUpAnotherLaunch)
{
    listen();

    // One peer connects and says nothing; another sends half its header and
    // stalls; several more connect and idle.
    RawPeer idle (first.getSocketFile());
    RawPeer slow (first.getSocketFile());
    ASSERT_TRUE (idle.connected && slow.connected);
    slow.sendBytes ("QVK");
    std::vector<std::unique_ptr<RawPeer>> more;
    for (int i = 0; i < 8; ++i)
        more.push_back (std::make_unique<RawPeer> (first.getSocketFile()));

    // A launch is served while they still hold their connections: the kit
    // gives each the time for its request, and closes them only then.
    juce::Thread::launch ([this] {
        SingleInstance next (home.places(), "kit", qvtest::generousWaitMilliseconds);
        if (const auto role = qvtest::roleOf (next.claimOrHandOff ({ "--open-product", "tvr" })); role != "handedOff")
            juce::MessageManager::callAsync ([this, role] { received.add (role); });
    });
    EXPECT_TRUE (qvtest::runUntil ([&] { return ! received.isEmpty(); }));
    EXPECT_EQ (received, juce::StringArray ("--open-product tvr"));
    EXPECT_FALSE (idle.closedByKit() || slow.closedByKit()) << "the launch was served only once the kit had given up on the idle peers";
}

TEST_F (HandOffTest, ALaunchArrivingAsTheKitEndsBecomesTheKit)
{
    // The kit ends while a launch is waiting for it (its connection in the
    // kit's queue, unanswered): the launch takes the lock itself rather than
    // reporting that nobody answers.
    SingleInstance next (home.places(), "kit", qvtest::generousWaitMilliseconds);
    auto done = std::async (std::launch::async, [&] { return next.claimOrHandOff ({ "--hub" }); });
    EXPECT_TRUE (qvtest::runUntil ([&] { return connectionsWaitingAt (first.getSocketFile()) > 0; })) << "the launch never reached the kit";
    first.stop();
    EXPECT_EQ (qvtest::roleOf (done.get()), "primary");
}

// The hand-off joined a later launch's arguments into one line and the kit
// split it again at blanks, tabs and line breaks: an argument holding a
// quote, a tab or a line break, or an empty one, did not arrive as it was.
TEST (HandOff, ALaterLaunchsArgumentsArriveByteForByte)
{
    qvtest::TempHome home;
    SingleInstance first (home.places());
    ASSERT_EQ (qvtest::roleOf (first.claimOrHandOff ({ "--hub" })), "primary");

    std::vector<platform::Arguments> received;
    ASSERT_TRUE (first.startListening ([&] (const platform::Arguments& a) { received.push_back (a); }));

    const platform::Arguments cases[] = {
        { "--open-product", "omv", "--comm-dir", "/tmp/Caf\xc3\xa9 dir" },
        { "--comm-dir", "", "--host", "musescore" }, // an empty argument stays one
        { "say \"hi\"", "'single'", "\"\"\"", "back\\slash" },
        { "a\ttab", "two\nlines", "cr\r\nlf", "  padded  " },
        { "\xff\xfe not UTF-8 \xc3", std::string ("nul\0inside", 11) },
        {},
    };
    for (const auto& arguments : cases)
    {
        received.clear();
        SingleInstance second (home.places());
        EXPECT_EQ (qvtest::roleOf (second.claimOrHandOff (arguments)), "handedOff");
        EXPECT_TRUE (qvtest::runUntil ([&] { return received.size() == 1; }));
        ASSERT_EQ (received.size(), 1u);
        EXPECT_EQ (received[0], arguments);
    }
}
