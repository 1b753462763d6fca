#pragma once

#include "lang/Limit.h"
#include "lang/Outcome.h"
#include "platform/Places.h"

#include <juce_core/juce_core.h>

#include <functional>

#include <memory>
#include <string>
#include <vector>

struct sockaddr_un;

namespace platform
{
/** A launch's arguments, the program's name left out, each as the bytes it
    was given: whatever they hold (blanks, quotes, tabs, line breaks, bytes
    that are no UTF-8), they are handed over as they are. */
using Arguments = std::vector<std::string>;

/** argv[1] onwards. */
Arguments argumentsOf (int argc, const char* const* argv);

/** The arguments as the kit reads them, each decoded as bytes from outside
    are (decodeUtf8: what is no UTF-8 becomes U+FFFD), one string each. */
juce::StringArray decodeArguments (const Arguments& arguments);

/** One running kit per user. The first launch takes a lock in the per-user
    runtime folder and listens on a Unix-domain socket beside it; a later
    launch finds the lock taken, hands its arguments over the socket and
    ends. Only peers of the same user are heard.

    Wire form, both ways over one connection: the magic "QVK3", the length
    of the arguments' form as 4 bytes big-endian, then the form: each
    argument as its length in 4 bytes big-endian and its bytes. The
    listener answers the one byte 'A' once it has taken them, and acts on
    them only when the launch then sends the one byte 'C'. A launch that
    reports failure has sent no 'C', so nothing it handed over runs later.
    Both sides are the same program, so the form is only this one. */
class SingleInstance
{
public:
    enum class Role
    {
        primary,   // this process is the kit; call startListening once the message loop exists
        handedOff  // the running kit took the command line; this process should end
    };

    /** The largest arguments' form a peer may hand over, in bytes. A first
        launch, with no kit to hand over to, starts whatever its arguments. */
    static constexpr lang::Limit<juce::uint32> maxCommandLineBytes { "maxCommandLineBytes", 256 * 1024 };

    /** Claims the kit for this process or hands the command line to the one
        that has it, waiting at most `timeoutMs` for a starting kit to listen.
        Arguments past maxCommandLineBytes, with the lock taken, are refused
        at once, by the limit's name.
        The lock and the socket live in the runtime folder of `places`. */
    explicit SingleInstance (Places places, juce::String lockName = "kit", int timeoutMs = 5000);
    ~SingleInstance();

    /** The role this process takes; failed, with why, when it takes
        neither (then nothing of the command line runs). */
    lang::Outcome<Role> claimOrHandOff (const Arguments& arguments);

    /** Hands the command line to a kit that runs and listens, in one try and
        exactly as claimOrHandOff does; never claims and never waits for a
        starting kit. Answers handedOff, or fails when no kit took the
        command line (then nothing of it runs): the caller starts the kit,
        which claims or hands off itself. Creates no lock file. */
    lang::Outcome<Role> handOffToRunningKit (const Arguments& arguments);

    /** After the primary's message loop exists: the arguments of every
        later launch reach the callback on the message thread, as that
        launch was given them. Refused for a process that is no primary,
        or listens already. */
    lang::Outcome<bool> startListening (std::function<void (const Arguments&)> onArguments);

    /** Stops listening and releases the lock and the socket. */
    void stop();

    /** For a primary that ends before it starts: stops, and removes the
        lock file and the socket, leaving nothing behind. */
    void abandon();

    /** The socket a primary listens on. */
    juce::File getSocketFile() const;

private:
    class Listener;

    bool becomePrimary();
    // Failed, with the reason the last step left in `error`.
    lang::Outcome<Role> refused() const;
    // Finds the runtime folder and opens the lock (creating it when asked);
    // false with the reason in `error`.
    bool openLock (sockaddr_un& address, bool create);
    // True once the running kit has confirmed that it acts on the arguments;
    // `deadline` in milliseconds on the steady clock, which never wraps.
    bool handOff (const sockaddr_un& address, const std::string& form, juce::int64 deadline);

    Places places;
    juce::String lockName;
    int timeoutMs;
    juce::File folder;
    juce::String error;
    int lockFd = -1;
    int listenFd = -1;
    std::unique_ptr<Listener> listener;
};
} // namespace platform
