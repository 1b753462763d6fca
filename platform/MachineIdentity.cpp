#include "platform/MachineIdentity.h"

#include "platform/SafeFiles.h"
#include "platform/TextDecoding.h"

namespace platform
{
namespace
{
// A machine id is 33 bytes; a file far larger is no machine id.
constexpr lang::Limit<juce::int64> maxMachineIdBytes { "maxMachineIdBytes", 4096 };
} // namespace

juce::StringArray machineIdentifiers()
{
    for (const auto* path : { "/etc/machine-id", "/var/lib/dbus/machine-id" })
    {
        if (const auto read = files::readRegularFile (juce::File (path), { maxMachineIdBytes }); read.ok())
            if (const auto id = decodeUtf8 (read->bytes.getData(), read->bytes.getSize()).trim(); id.isNotEmpty())
                return { id };
    }
    return {};
}
} // namespace platform
