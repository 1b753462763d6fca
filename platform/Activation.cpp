/*
 * Gives each activation call an empty body or a constant false, so callers may make them
 * unconditionally.
 */
#include "platform/Activation.h"

namespace platform::activation
{
void setAccessoryPolicy() {}
void transformToForegroundApplication() {}
void activateIgnoringOtherApps() {}
bool isRunningInAppExtensionSandbox() { return false; }
} // namespace platform::activation

void mac_allowOnFullScreenSpaces (juce::Component*) {}
