#pragma once

#include <juce_core/juce_core.h>

#include <optional>

namespace platform
{
/** The user id owning the listening TCP socket that a connection to
    127.0.0.1 at `port` would reach, read from the system's socket tables
    (on Linux "/proc/net/tcp" and "/proc/net/tcp6"): a listener bound to the
    loopback address or to every address. None when nobody listens there;
    when several listen, one not of `ownUid` is answered if there is one. */
std::optional<juce::uint32> loopbackListenerOwner (int port, juce::uint32 ownUid);

/** The same over the texts of the two tables, for tests. */
std::optional<juce::uint32> loopbackListenerOwnerIn (const juce::String& tcpTable, const juce::String& tcp6Table,
                                                     int port, juce::uint32 ownUid);

/** True when a listener that a connection to 127.0.0.1 at `port` would
    reach exists and belongs to the user this process runs for. */
bool isLoopbackListenerOfThisUser (int port);
} // namespace platform
