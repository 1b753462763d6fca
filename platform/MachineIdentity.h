#pragma once

#include <juce_core/juce_core.h>

namespace platform
{
/** This computer's unique identifiers: the systemd machine id (from
    /etc/machine-id, else /var/lib/dbus/machine-id); empty when none. */
juce::StringArray machineIdentifiers();
} // namespace platform
