#include "platform/MachineIdentity.h"

namespace platform
{
juce::StringArray machineIdentifiers()
{
    for (const auto* path : { "/etc/machine-id", "/var/lib/dbus/machine-id" })
    {
        const juce::File file (path);
        if (file.existsAsFile() && file.getSize() < 4096)
        {
            const auto id = file.loadFileAsString().trim();
            if (id.isNotEmpty())
                return { id };
        }
    }
    return {};
}
} // namespace platform
