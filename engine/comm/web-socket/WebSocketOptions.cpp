#include "engine/comm/web-socket/WebSocketOptions.h"

namespace comm
{
int WebSocketOptions::resolvePort() const
{
    if (port.has_value())
        return *port;

    const auto fromEnvironment = juce::SystemStats::getEnvironmentVariable (portEnvironmentVariable, {}).trim();
    if (fromEnvironment.containsOnly ("0123456789") && fromEnvironment.length() <= 5)
    {
        const int value = fromEnvironment.getIntValue();
        if (value > 0 && value <= 65535)
            return value;
    }
    return defaultPort;
}

double WebSocketOptions::now() const
{
    return clock ? clock() : juce::Time::getMillisecondCounterHiRes();
}
} // namespace comm
