#pragma once

#include "tests/support/TestSupport.h"

#include <juce_core/juce_core.h>

namespace qvhosts
{
/** The independent Sibelius Connect peer (connect_peer.py, on Debian's
    python3-websockets, run by /usr/bin/python3): one connection, the intro and
    one reply, then a JSON summary of what it saw. */
class PythonConnectPeer
{
public:
    PythonConnectPeer();
    ~PythonConnectPeer();

    /** Starts the peer and waits until it listens; false when it did not. */
    bool start (int timeoutMs = 10000);

    /** The port it listens on (after a successful start). */
    int getPort() const { return port; }

    /** Waits for the peer to end and answers its summary: "path", "host",
        "intro", "invocation", "closeCode" and "errors" (a list of texts); void
        when it did not end in time or printed no summary. */
    juce::var waitForSummary (int timeoutMs = 10000);

private:
    qvtest::TempFolder scratch; // a name of its own: test programs run side by side
    juce::File folder = scratch.get();
    juce::ChildProcess process;
    int port = 0;
};
} // namespace qvhosts
