#include "platform/SingleInstance.h"

#include "platform/Places.h"
#include "platform/TextDecoding.h"

#include <juce_events/juce_events.h>

#include <cerrno>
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
constexpr char magic[4] = { 'Q', 'V', 'K', '1' };
constexpr char ack = 'A';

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

// Reads or writes exactly n bytes, giving up at the deadline.
bool transfer (int fd, void* data, size_t n, bool writing, juce::uint32 deadline)
{
    auto* p = static_cast<char*> (data);
    while (n > 0)
    {
        const auto now = juce::Time::getMillisecondCounter();
        if (now >= deadline)
            return false;

        pollfd pfd { fd, (short) (writing ? POLLOUT : POLLIN), 0 };
        if (::poll (&pfd, 1, (int) (deadline - now)) <= 0)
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
} // namespace

juce::String joinCommandLine (int argc, const char* const* argv)
{
    juce::StringArray args;
    for (int i = 1; i < argc; ++i)
    {
        const auto arg = juce::String (juce::CharPointer_UTF8 (argv[i]));
        args.add (arg.containsChar (' ') && ! arg.isQuotedString() ? arg.quoted ('"') : arg);
    }
    return args.joinIntoString (" ").trim();
}

//==============================================================================
class SingleInstance::Listener : private juce::Thread
{
public:
    Listener (int fd, std::function<void (const juce::String&)> cb)
        : juce::Thread ("Kit hand-off"), listenFd (fd), callback (std::move (cb))
    {
        ::pipe2 (wakePipe, O_CLOEXEC);
        startThread();
    }

    ~Listener() override
    {
        signalThreadShouldExit();
        [[maybe_unused]] auto n = ::write (wakePipe[1], "x", 1);
        stopThread (2000);
        ::close (wakePipe[0]);
        ::close (wakePipe[1]);
    }

private:
    void run() override
    {
        while (! threadShouldExit())
        {
            pollfd fds[2] = { { listenFd, POLLIN, 0 }, { wakePipe[0], POLLIN, 0 } };
            if (::poll (fds, 2, -1) < 0 && errno != EINTR)
                return;
            if (threadShouldExit() || (fds[1].revents & POLLIN) != 0)
                return;
            if ((fds[0].revents & POLLIN) == 0)
                continue;

            const int fd = ::accept4 (listenFd, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd >= 0)
            {
                serve (fd);
                ::close (fd);
            }
        }
    }

    void serve (int fd)
    {
        if (! peerIsThisUser (fd))
            return;

        const auto deadline = juce::Time::getMillisecondCounter() + 2000;
        char header[8];
        if (! transfer (fd, header, sizeof (header), false, deadline) || std::memcmp (header, magic, 4) != 0)
            return;

        const auto length = (juce::uint32) juce::ByteOrder::bigEndianInt (header + 4);
        if (length > maxCommandLineBytes)
            return;

        juce::HeapBlock<char> text (length + 1, true);
        if (! transfer (fd, text.get(), length, false, deadline))
            return;

        const auto commandLine = decodeUtf8 (text.get(), length);
        char reply = ack;
        transfer (fd, &reply, 1, true, deadline);

        juce::MessageManager::callAsync ([cb = callback, commandLine] { cb (commandLine); });
    }

    int listenFd;
    int wakePipe[2] { -1, -1 };
    std::function<void (const juce::String&)> callback;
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

SingleInstance::Role SingleInstance::claimOrHandOff (const juce::String& commandLine)
{
    folder = places.secureRuntimeFolder (error);
    if (folder == juce::File())
        return Role::failed;

    const auto lockPath = folder.getChildFile (lockName + ".lock").getFullPathName();
    lockFd = ::open (lockPath.toRawUTF8(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (lockFd < 0)
    {
        error = "cannot open the kit's lock: " + juce::String (std::strerror (errno));
        return Role::failed;
    }

    if (::flock (lockFd, LOCK_EX | LOCK_NB) == 0)
        return becomePrimary() ? Role::primary : Role::failed;

    ::close (lockFd);
    lockFd = -1;
    return handOff (commandLine) ? Role::handedOff : Role::failed;
}

bool SingleInstance::becomePrimary()
{
    sockaddr_un address {};
    if (! fillAddress (getSocketFile(), address))
    {
        error = "the runtime folder's path is too long for a socket";
        return false;
    }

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

bool SingleInstance::handOff (const juce::String& commandLine)
{
    sockaddr_un address {};
    if (! fillAddress (getSocketFile(), address))
    {
        error = "the runtime folder's path is too long for a socket";
        return false;
    }

    const auto bytes = commandLine.getNumBytesAsUTF8();
    if (bytes > maxCommandLineBytes)
    {
        error = "the command line is too long to hand over";
        return false;
    }

    const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;

    // The kit that holds the lock may still be starting: try until it listens.
    while (juce::Time::getMillisecondCounter() < deadline)
    {
        const int fd = ::socket (AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0)
            break;

        if (::connect (fd, reinterpret_cast<sockaddr*> (&address), sizeof (address)) == 0)
        {
            char header[8];
            std::memcpy (header, magic, 4);
            const auto be = juce::ByteOrder::swapIfLittleEndian ((juce::uint32) bytes);
            std::memcpy (header + 4, &be, 4);

            char reply = 0;
            const bool ok = transfer (fd, header, sizeof (header), true, deadline)
                            && transfer (fd, const_cast<char*> (commandLine.toRawUTF8()), bytes, true, deadline)
                            && transfer (fd, &reply, 1, false, deadline) && reply == ack;
            ::close (fd);
            if (ok)
                return true;
            error = "the running kit did not take the command line";
            return false;
        }

        ::close (fd);
        juce::Thread::sleep (5);
    }

    error = "the running kit does not answer";
    return false;
}

bool SingleInstance::startListening (std::function<void (const juce::String&)> onCommandLine)
{
    if (listenFd < 0 || listener != nullptr)
        return false;
    listener = std::make_unique<Listener> (listenFd, std::move (onCommandLine));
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
    listener.reset();
    if (listenFd >= 0)
    {
        ::close (listenFd);
        listenFd = -1;
        ::unlink (getSocketFile().getFullPathName().toRawUTF8());
    }
    if (lockFd >= 0)
    {
        ::close (lockFd);
        lockFd = -1;
    }
}
} // namespace platform
