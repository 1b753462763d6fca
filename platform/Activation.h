#pragma once

#include <cstdint>

namespace juce
{
class Component;
}

// How the kit presents itself to the window system. On macOS it runs as an
// accessory (no Dock icon) until it is brought forward; this platform has no
// such notion, so the calls change nothing, but their decisions stay pure
// functions that tests check.
namespace platform::activation
{
/** Runs the kit without a Dock icon. */
void setAccessoryPolicy();

/** Turns the kit into an ordinary foreground application. */
void transformToForegroundApplication();

/** Brings the kit's windows in front of other applications'. */
void activateIgnoringOtherApps();

/** True inside an app-extension sandbox, where activation is not allowed. */
bool isRunningInAppExtensionSandbox();

/** The window collection behaviour that keeps a window on every space and
    beside full-screen applications: clears can-join-all-spaces (bit 0),
    move-to-active-space (bit 1), full-screen-primary (bit 7) and
    full-screen-auxiliary (bit 8), then sets bits 0 and 8; others kept. */
constexpr std::uint64_t fullScreenSpacesBehaviour (std::uint64_t current)
{
    return (current & ~std::uint64_t (0x183)) | std::uint64_t (0x101);
}

} // namespace platform::activation

/** Lets the window holding the component join every space and show beside
    full-screen applications (fullScreenSpacesBehaviour on its native
    window). This platform has no spaces: no effect. */
void mac_allowOnFullScreenSpaces (juce::Component* component);
