#include "platform/Activation.h"

namespace platform::activation
{
void setAccessoryPolicy() {}
void transformToForegroundApplication() {}
void activateIgnoringOtherApps() {}
bool isRunningInAppExtensionSandbox() { return false; }
void allowOnFullScreenSpaces (juce::Component*) {}
} // namespace platform::activation
