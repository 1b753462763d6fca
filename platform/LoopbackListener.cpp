#include "platform/LoopbackListener.h"

#include <fstream>
#include <sstream>

#include <unistd.h>

namespace platform
{
namespace
{
// The addresses, as the tables print them, whose listener takes a
// connection to 127.0.0.1: the loopback address itself (either byte order)
// and every address, for IPv4 and, through mapped addresses, for IPv6.
bool reachesLoopback (const juce::String& address)
{
    static const juce::StringArray addresses { "0100007F", "7F000001", "00000000",
                                               "00000000000000000000000000000000",
                                               "0000000000000000FFFF00000100007F",
                                               "0000000000000000FFFF00007F000001" };
    return addresses.contains (address, true);
}

constexpr const char* listening = "0A";

// Adds to `owners` the uid of every listener of one table that the
// connection would reach. Columns: slot, local address:port, remote, state,
// queues, timer, retransmits, uid.
void collectOwners (const juce::String& table, int port, juce::Array<juce::uint32>& owners)
{
    juce::StringArray lines;
    lines.addLines (table);
    for (int i = 1; i < lines.size(); ++i)
    {
        juce::StringArray columns;
        columns.addTokens (lines[i], " \t", {});
        columns.removeEmptyStrings();
        if (columns.size() < 8 || columns[3] != listening)
            continue;

        const auto local = columns[1];
        const auto colon = local.lastIndexOfChar (':');
        if (colon < 0 || local.substring (colon + 1).getHexValue32() != port || ! reachesLoopback (local.substring (0, colon)))
            continue;

        if (columns[7].containsOnly ("0123456789"))
            owners.add ((juce::uint32) columns[7].getLargeIntValue());
    }
}

juce::String readTable (const char* path)
{
    // The tables are made as they are read and report no size, which JUCE's
    // streams take for an empty file.
    std::ifstream in (path);
    std::stringstream text;
    text << in.rdbuf();
    return juce::String (text.str());
}
} // namespace

std::optional<juce::uint32> loopbackListenerOwnerIn (const juce::String& tcpTable, const juce::String& tcp6Table,
                                                     int port, juce::uint32 ownUid)
{
    juce::Array<juce::uint32> owners;
    collectOwners (tcpTable, port, owners);
    collectOwners (tcp6Table, port, owners);
    if (owners.isEmpty())
        return std::nullopt;
    for (auto uid : owners)
        if (uid != ownUid)
            return uid;
    return ownUid;
}

std::optional<juce::uint32> loopbackListenerOwner (int port, juce::uint32 ownUid)
{
    return loopbackListenerOwnerIn (readTable ("/proc/net/tcp"), readTable ("/proc/net/tcp6"), port, ownUid);
}

bool isLoopbackListenerOfThisUser (int port)
{
    const auto uid = (juce::uint32) ::getuid();
    return loopbackListenerOwner (port, uid) == uid;
}
} // namespace platform
