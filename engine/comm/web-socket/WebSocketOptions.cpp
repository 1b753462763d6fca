/*
 * Settles the options left unset, falling back to the default port, the system clock and the
 * process probe.
 */
#include "engine/comm/web-socket/WebSocketOptions.h"

#include "platform/Clock.h"
#include "platform/Environment.h"
#include "platform/LoopbackListener.h"
#include "platform/ProcessProbe.h"

namespace comm
{
int WebSocketOptions::resolvePort() const
{
    return port.value_or (defaultPort);
}

std::optional<int> WebSocketOptions::portFromEnvironment()
{
    const auto text = juce::SystemStats::getEnvironmentVariable (platform::environment::connectPort, {}).trim();
    if (text.isNotEmpty() && text.containsOnly ("0123456789") && text.length() <= 5)
    {
        // At most five digits, so this cannot overflow; 99999 gets here and fails the range check.
        const int value = text.getIntValue();
        if (value > 0 && value <= 65535)
            return value;
    }
    return std::nullopt;
}

double WebSocketOptions::now() const
{
    return clock ? clock() : platform::systemClock()->now();
}
bool WebSocketOptions::mayConnectTo (int portNumber) const
{
    const bool runs = hostRuns ? hostRuns() : platform::isSibeliusProcessRunning();
    // A hostRuns hook replaces only the process check; the listener's owner is still looked up,
    // once the host runs.
    return runs && platform::isLoopbackListenerOfThisUser (portNumber);
}
} // namespace comm
