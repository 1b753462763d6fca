#pragma once

#include "platform/Places.h"

#include <juce_core/juce_core.h>

#include <functional>

struct sockaddr_un;
#include <memory>

namespace platform
{
/** One running kit per user. The first launch takes a lock in the per-user
    runtime folder and listens on a Unix-domain socket beside it; a later
    launch finds the lock taken, hands its command line over the socket and
    ends. Only peers of the same user are heard.

    Wire form, both ways over one connection: the magic "QVK2", the length of
    the UTF-8 command line as 4 bytes big-endian, the bytes; the listener
    answers the one byte 'A' once it has taken the text, and acts on it only
    when the launch then sends the one byte 'C'. A launch that reports
    failure has sent no 'C', so nothing it handed over runs later. */
class SingleInstance
{
public:
    enum class Role
    {
        primary,   // this process is the kit; call startListening once the message loop exists
        handedOff, // the running kit took the command line; this process should end
        failed     // neither: see getError()
    };

    /** The largest command line a peer may hand over, in bytes. */
    static constexpr juce::uint32 maxCommandLineBytes = 256 * 1024;

    /** Claims the kit for this process or hands the command line to the one
        that has it, waiting at most `timeoutMs` for a starting kit to listen.
        The lock and the socket live in the runtime folder of `places`. */
    explicit SingleInstance (Places places, juce::String lockName = "kit", int timeoutMs = 5000);
    ~SingleInstance();

    Role claimOrHandOff (const juce::String& commandLine);

    /** Hands the command line to a kit that runs and listens, in one try and
        exactly as claimOrHandOff does; never claims and never waits for a
        starting kit. Answers handedOff, or failed when no kit took the
        command line (then nothing of it runs): the caller starts the kit,
        which claims or hands off itself. Creates no lock file. */
    Role handOffToRunningKit (const juce::String& commandLine);

    /** After the primary's message loop exists: every command line handed
        over by a later launch reaches the callback on the message thread. */
    bool startListening (std::function<void (const juce::String&)> onCommandLine);

    /** Stops listening and releases the lock and the socket. */
    void stop();

    /** For a primary that ends before it starts: stops, and removes the
        lock file and the socket, leaving nothing behind. */
    void abandon();

    juce::String getError() const { return error; }

    /** The socket a primary listens on. */
    juce::File getSocketFile() const;

private:
    class Listener;

    bool becomePrimary();
    // Finds the runtime folder and opens the lock (creating it when asked);
    // false with the reason in `error`.
    bool openLock (const juce::String& commandLine, sockaddr_un& address, bool create);
    // True once the running kit has confirmed that it acts on the command line.
    bool handOff (const sockaddr_un& address, const juce::String& commandLine, juce::uint32 deadline);

    Places places;
    juce::String lockName;
    int timeoutMs;
    juce::File folder;
    juce::String error;
    int lockFd = -1;
    int listenFd = -1;
    std::unique_ptr<Listener> listener;
};

/** The command line in the form JUCE gives the application: the arguments
    joined by blanks, each one holding a blank quoted with double quotes. */
juce::String joinCommandLine (int argc, const char* const* argv);
} // namespace platform
