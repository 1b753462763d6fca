#include "platform/SingleInstance.h"

#include "lang/Limit.h"
#include "platform/Places.h"
#include "platform/TextDecoding.h"

#include <juce_events/juce_events.h>

#include <algorithm>
#include <cerrno>
#include <limits>
#include <optional>
#include <utility>
#include <vector>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace platform
{
namespace
{
constexpr char magic[4] = { 'Q', 'V', 'K', '3' };
constexpr char ack = 'A';
constexpr char confirm = 'C';

bool fillAddress (const juce::File& socketFile, sockaddr_un& address)
{
    const auto path = socketFile.getFullPathName();
    if ((size_t) path.getNumBytesAsUTF8() >= sizeof (address.sun_path))
        return false;
    address = {};
    address.sun_family = AF_UNIX;
    std::memcpy (address.sun_path, path.toRawUTF8(), (size_t) path.getNumBytesAsUTF8());
    return true;
}

// Milliseconds on the system's steady clock, which never wraps: JUCE's
// 32-bit millisecond counter does, every 49.7 days of uptime, and a
// deadline taken just before the wrap would lie behind every later reading.
juce::int64 nowMs()
{
    return (juce::int64) juce::Time::getMillisecondCounterHiRes();
}

// What is left of the time to a deadline, as poll takes it.
int msUntil (juce::int64 deadline, juce::int64 now)
{
    return (int) std::clamp (deadline - now, (juce::int64) 0, (juce::int64) std::numeric_limits<int>::max());
}

// Reads or writes exactly n bytes, giving up at the deadline.
bool transfer (int fd, void* data, size_t n, bool writing, juce::int64 deadline)
{
    auto* p = static_cast<char*> (data);
    while (n > 0)
    {
        const auto now = nowMs();
        if (now >= deadline)
            return false;

        pollfd pfd { fd, (short) (writing ? POLLOUT : POLLIN), 0 };
        if (::poll (&pfd, 1, msUntil (deadline, now)) <= 0)
            return false;

        const auto done = writing ? ::send (fd, p, n, MSG_NOSIGNAL) : ::recv (fd, p, n, 0);
        if (done <= 0)
        {
            if (done < 0 && (errno == EINTR || errno == EAGAIN))
                continue;
            return false;
        }
        p += done;
        n -= (size_t) done;
    }
    return true;
}

bool peerIsThisUser (int fd)
{
    ucred cred {};
    socklen_t len = sizeof (cred);
    return ::getsockopt (fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) == 0 && cred.uid == ::getuid();
}

void appendLength (std::string& out, size_t n)
{
    const auto be = juce::ByteOrder::swapIfLittleEndian ((juce::uint32) n);
    out.append (reinterpret_cast<const char*> (&be), 4);
}

// The arguments' form on the wire: each argument's length, then its bytes.
std::string formOf (const Arguments& arguments)
{
    std::string form;
    for (const auto& argument : arguments)
    {
        appendLength (form, argument.size());
        form += argument;
    }
    return form;
}

// The arguments of a form; none when a length runs past its end.
std::optional<Arguments> argumentsOfForm (const char* bytes, size_t size)
{
    Arguments arguments;
    for (size_t at = 0; at < size;)
    {
        if (size - at < 4)
            return std::nullopt;
        const auto length = (size_t) juce::ByteOrder::bigEndianInt (bytes + at);
        at += 4;
        if (length > size - at)
            return std::nullopt;
        arguments.emplace_back (bytes + at, length);
        at += length;
    }
    return arguments;
}
} // namespace

Arguments argumentsOf (int argc, const char* const* argv)
{
    Arguments arguments;
    for (int i = 1; i < argc; ++i)
        arguments.emplace_back (argv[i]);
    return arguments;
}

juce::StringArray decodeArguments (const Arguments& arguments)
{
    juce::StringArray decoded;
    for (const auto& argument : arguments)
        decoded.add (decodeUtf8 (argument.data(), argument.size()));
    return decoded;
}

//==============================================================================
// Serves every connection at once from one poll loop, so that a peer that
// connects and then idles, or trickles its bytes, holds up no other launch.
class SingleInstance::Listener : private juce::Thread
{
public:
    Listener (int fd, std::function<void (const Arguments&)> cb)
        : juce::Thread ("Kit hand-off"), listenFd (fd), callback (std::move (cb))
    {
        ::pipe2 (wakePipe, O_CLOEXEC);
        startThread();
    }

    ~Listener() override
    {
        signalThreadShouldExit();
        [[maybe_unused]] auto n = ::write (wakePipe[1], "x", 1);
        // Nothing in the loop blocks but the poll the pipe wakes, so the wait
        // is short; a thread killed at a time-out instead would take the
        // process down before the socket is removed.
        stopThread (-1);
        for (auto& c : connections)
            ::close (c.fd);
        ::close (wakePipe[0]);
        ::close (wakePipe[1]);
    }

private:
    struct Connection
    {
        int fd = -1;
        juce::int64 deadline = 0;
        bool acknowledged = false; // 'A' sent; only the confirmation or the end may follow
        juce::MemoryBlock received;
        Arguments arguments; // once the whole form has come
    };

    void run() override
    {
        while (! threadShouldExit())
        {
            std::vector<pollfd> fds;
            fds.push_back ({ wakePipe[0], POLLIN, 0 });
            fds.push_back ({ listenFd, (short) (connections.size() < maxConnections ? POLLIN : 0), 0 });
            for (auto& c : connections)
                fds.push_back ({ c.fd, POLLIN, 0 });

            if (::poll (fds.data(), (nfds_t) fds.size(), pollTimeout()) < 0 && errno != EINTR)
                return;
            if (threadShouldExit() || (fds[0].revents & POLLIN) != 0)
                return;

            const auto now = nowMs();
            std::vector<Connection> kept;
            for (size_t i = 0; i < connections.size(); ++i)
            {
                auto& c = connections[i];
                const bool open = (fds[i + 2].revents & (POLLIN | POLLHUP | POLLERR)) != 0 ? advance (c)
                                                                                            : now < c.deadline;
                if (open)
                    kept.push_back (std::move (c));
                else
                    ::close (c.fd);
            }
            connections = std::move (kept);

            if ((fds[1].revents & POLLIN) != 0)
                acceptOne();
        }
    }

    int pollTimeout() const
    {
        if (connections.empty())
            return -1;
        auto soonest = std::numeric_limits<juce::int64>::max();
        for (auto& c : connections)
            soonest = std::min (soonest, c.deadline);
        return msUntil (soonest, nowMs());
    }

    void acceptOne()
    {
        const int fd = ::accept4 (listenFd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0)
            return;
        if (! peerIsThisUser (fd))
        {
            ::close (fd);
            return;
        }
        connections.push_back ({ fd, nowMs() + requestMs, false, {}, {} });
    }

    // Reads what the peer sent; false once the connection is done with.
    bool advance (Connection& c)
    {
        char buffer[4096];
        const auto n = ::recv (c.fd, buffer, sizeof (buffer), 0);
        if (n < 0)
            return errno == EINTR || errno == EAGAIN;
        if (n == 0)
            return false; // the peer gave up: whatever it sent is not run

        if (c.acknowledged)
        {
            // The launch reports success only once this byte is sent, and
            // once it is, the command runs: the two always agree.
            if (buffer[0] == confirm)
                juce::MessageManager::callAsync ([cb = callback, arguments = std::move (c.arguments)] { cb (arguments); });
            return false;
        }

        c.received.append (buffer, (size_t) n);
        const auto* bytes = static_cast<const char*> (c.received.getData());
        if (c.received.getSize() < 8)
            return true;
        if (std::memcmp (bytes, magic, 4) != 0)
            return false;
        const auto length = (juce::uint32) juce::ByteOrder::bigEndianInt (bytes + 4);
        if (length > maxCommandLineBytes || c.received.getSize() > 8 + (size_t) length)
            return false;
        if (c.received.getSize() < 8 + (size_t) length)
            return true;

        auto arguments = argumentsOfForm (bytes + 8, length);
        if (! arguments)
            return false;
        c.arguments = std::move (*arguments);
        if (::send (c.fd, &ack, 1, MSG_NOSIGNAL) != 1)
            return false;
        c.acknowledged = true;
        c.deadline = nowMs() + confirmMs;
        return true;
    }

    // A peer has this long to send its whole command line, and then to
    // confirm after the answer; the second bound only catches a stopped peer,
    // which answers at once when it runs.
    static constexpr lang::Limit<juce::int64> requestMs { "requestMs", 2000 }, confirmMs { "confirmMs", 30000 };
    static constexpr lang::Limit<size_t> maxConnections { "maxLaunchConnections", 64 };

    int listenFd;
    int wakePipe[2] { -1, -1 };
    std::function<void (const Arguments&)> callback;
    std::vector<Connection> connections;
};

//==============================================================================
SingleInstance::SingleInstance (Places p, juce::String name, int timeout)
    : places (std::move (p)), lockName (std::move (name)), timeoutMs (timeout)
{
}

SingleInstance::~SingleInstance()
{
    stop();
}

juce::File SingleInstance::getSocketFile() const
{
    return folder.getChildFile (lockName + ".sock");
}

bool SingleInstance::openLock (sockaddr_un& address, bool create)
{
    const auto secure = places.secureRuntimeFolder();
    if (! secure.ok())
    {
        folder = juce::File();
        error = secure.errorText();
        return false;
    }
    folder = secure.get();

    const auto lockPath = folder.getChildFile (lockName + ".lock").getFullPathName();
    lockFd = ::open (lockPath.toRawUTF8(), O_RDWR | O_NOFOLLOW | O_CLOEXEC | (create ? O_CREAT : 0), 0600);
    if (lockFd < 0)
    {
        error = "cannot open the kit's lock: " + juce::String (std::strerror (errno));
        return false;
    }

    if (! fillAddress (getSocketFile(), address))
    {
        error = "the runtime folder's path is too long for a socket";
        return false;
    }
    return true;
}

lang::Outcome<SingleInstance::Role> SingleInstance::handOffToRunningKit (const Arguments& arguments)
{
    const auto form = formOf (arguments);
    sockaddr_un address {};
    if (! openLock (address, false))
    {
        stop();
        return refused();
    }

    // A free lock means that no kit runs; a taken one that a kit runs, or
    // starts, or ends: one try, and whatever the answer the lock stays free
    // for the kit the caller starts.
    const bool taken = ::flock (lockFd, LOCK_SH | LOCK_NB) != 0;
    const bool handed = taken && handOff (address, form, nowMs() + timeoutMs);
    stop();
    if (handed)
        return Role::handedOff;
    if (! taken)
        error = "no kit runs";
    return refused();
}

lang::Outcome<SingleInstance::Role> SingleInstance::claimOrHandOff (const Arguments& arguments)
{
    const auto form = formOf (arguments);
    sockaddr_un address {};
    if (! openLock (address, true))
    {
        if (lockFd >= 0)
            ::close (std::exchange (lockFd, -1));
        return refused();
    }

    const auto deadline = nowMs() + timeoutMs;

    // The kit that holds the lock may still be starting, or be on its way
    // out: try until it listens, or until the lock is free to take.
    for (;;)
    {
        if (::flock (lockFd, LOCK_EX | LOCK_NB) == 0)
            return becomePrimary() ? lang::Outcome<Role> (Role::primary) : refused();

        // Whatever went wrong, nothing was confirmed and nothing will run:
        // trying again cannot make the command run twice. Arguments too long
        // to hand over are refused at once: with the lock taken, a kit runs
        // or is on its way, and no try makes them shorter.
        if (handOff (address, form, deadline))
        {
            ::close (lockFd);
            lockFd = -1;
            return Role::handedOff;
        }
        if (form.size() > maxCommandLineBytes)
            break;

        if (nowMs() >= deadline)
            break;
        juce::Thread::sleep (5);
    }

    ::close (lockFd);
    lockFd = -1;
    if (error.isEmpty())
        error = "the running kit does not answer";
    return refused();
}

lang::Outcome<SingleInstance::Role> SingleInstance::refused() const
{
    // A hand-over that found no socket to connect to says no more than this.
    return lang::Outcome<Role>::failure (error.isNotEmpty() ? error : juce::String ("no kit took the arguments"));
}

bool SingleInstance::becomePrimary()
{
    sockaddr_un address {};
    fillAddress (getSocketFile(), address);

    ::unlink (address.sun_path); // left behind by a kit that crashed; we hold the lock
    listenFd = ::socket (AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listenFd < 0 || ::bind (listenFd, reinterpret_cast<sockaddr*> (&address), sizeof (address)) != 0
        || ::listen (listenFd, 16) != 0)
    {
        error = "cannot listen for later launches: " + juce::String (std::strerror (errno));
        return false;
    }
    ::chmod (address.sun_path, 0600);
    return true;
}

bool SingleInstance::handOff (const sockaddr_un& address, const std::string& form, juce::int64 deadline)
{
    // The bound is the listener's: it holds only where there is a kit to
    // hand over to, and a first launch starts whatever its arguments.
    if (form.size() > maxCommandLineBytes)
    {
        error = maxCommandLineBytes.errorText ("the arguments are too long to hand over to the running kit: "
                                               + juce::String ((juce::int64) form.size()) + " bytes, more than "
                                               + juce::String (maxCommandLineBytes.value));
        return false;
    }

    // Not blocking: with the kit's queue full, a blocking connect would wait
    // past any deadline.
    const int fd = ::socket (AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return false;

    if (::connect (fd, reinterpret_cast<const sockaddr*> (&address), sizeof (address)) != 0)
    {
        ::close (fd);
        return false;
    }

    std::string header (magic, 4);
    appendLength (header, form.size());

    // Only a confirmation that the kit received makes the command run, and
    // only a confirmation sent makes this launch report success; a launch
    // that gives up before it closes the connection unconfirmed.
    char reply = 0;
    const bool ok = transfer (fd, header.data(), header.size(), true, deadline)
                    && transfer (fd, const_cast<char*> (form.data()), form.size(), true, deadline)
                    && transfer (fd, &reply, 1, false, deadline) && reply == ack
                    && ::send (fd, &confirm, 1, MSG_NOSIGNAL) == 1;
    ::close (fd);
    if (! ok)
        error = "the running kit did not take the arguments";
    return ok;
}

lang::Outcome<bool> SingleInstance::startListening (std::function<void (const Arguments&)> onArguments)
{
    if (listenFd < 0)
        return lang::Outcome<bool>::failure ("this process is not the running kit");
    if (listener != nullptr)
        return lang::Outcome<bool>::failure ("the kit listens already");
    listener = std::make_unique<Listener> (listenFd, std::move (onArguments));
    return true;
}

void SingleInstance::abandon()
{
    const bool held = lockFd >= 0;
    if (held)
        ::unlink (folder.getChildFile (lockName + ".lock").getFullPathName().toRawUTF8()); // while still held
    stop();
}

void SingleInstance::stop()
{
    // The name goes first: a launch from now on finds no socket and waits
    // for the lock instead of handing its command line to a kit that ends.
    if (listenFd >= 0)
        ::unlink (getSocketFile().getFullPathName().toRawUTF8());
    listener.reset();
    if (listenFd >= 0)
    {
        ::close (listenFd);
        listenFd = -1;
    }
    if (lockFd >= 0)
    {
        ::close (lockFd);
        lockFd = -1;
    }
}
} // namespace platform
