/*
 * Runs the peer script as a child process and hears from it in two ways: start polls for a file
 * that holds the port, and waitForSummary reads the output after the process has ended.
 */
#include "tests/hosts/connect/PythonConnectPeer.h"

namespace qvhosts
{
PythonConnectPeer::PythonConnectPeer() = default;

PythonConnectPeer::~PythonConnectPeer()
{
    if (process.isRunning())
        process.kill();
}

bool PythonConnectPeer::start (int timeoutMs)
{
    const auto portFile = folder.getChildFile ("port");
    // Debian's interpreter: the first python3 on PATH may not see python3-websockets.
    if (! process.start (juce::StringArray { "/usr/bin/python3", QV_CONNECT_PEER_SCRIPT, portFile.getFullPathName() }, juce::ChildProcess::wantStdOut))
        return false;

    const auto end = juce::Time::getMillisecondCounterHiRes() + timeoutMs;
    while (juce::Time::getMillisecondCounterHiRes() < end && process.isRunning())
    {
        if (portFile.existsAsFile())
        {
            // The file's presence ends the wait, so text that is no positive number makes start
            // answer false at once.
            port = portFile.loadFileAsString().trim().getIntValue();
            return port > 0;
        }
        juce::Thread::sleep (10);
    }
    return false;
}

juce::var PythonConnectPeer::waitForSummary (int timeoutMs)
{
    if (! process.waitForProcessToFinish (timeoutMs))
        return {};

    // Only the last line is parsed; earlier output is ignored.
    const auto lines = juce::StringArray::fromLines (process.readAllProcessOutput().trim());
    return lines.isEmpty() ? juce::var() : juce::JSON::parse (lines[lines.size() - 1]);
}
} // namespace qvhosts
