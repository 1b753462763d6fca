#pragma once

#include "engine/product/ProductMetadata.h"
#include "platform/Clock.h"
#include "platform/Places.h"
#include "platform/ProcessRunner.h"

#include <juce_graphics/juce_graphics.h>

// The small launcher applications of the tools that run without a notation
// host: each is a bundle ("<InternalName>.app") whose program starts the kit
// with "--open-product" and the tool's code. Message thread.
namespace engine
{
/** Where launchers are made and what they start. */
struct LauncherPlaces
{
    juce::File kitBundle;       // the kit's bundle: "Contents/Resources" holds the stub, icon and wrappers
    juce::File launchersFolder; // the folder the launchers go into
    juce::File kitApplication;  // the kit as the launchers start it

    /** The places of the running kit, its launchers going into the
        applications folder of the user's places. */
    static LauncherPlaces current (const platform::Places& places);
};

/** Makes or refreshes the launcher of one tool, signing and registering it
    through the runner; true when it is in place. Its bundle is dated by the
    clock, so that the system reads it anew. */
bool installStandaloneShortcut (const juce::String& code, const juce::String& internalName,
                                shared::ProductMetadata::ImageData icon, const LauncherPlaces& places,
                                platform::ProcessRunner& runner,
                                const platform::Clock& clock = *platform::systemClock());

/** Removes the outdated "Uninstall Quorvia.app" from beside the launchers;
    always true. */
bool installKitShortcuts (const LauncherPlaces& places);

/** The launcher's Info.plist text (line breaks "\n"; written as CR LF). */
juce::String buildLauncherInfoPlist (const juce::String& code, const juce::String& internalName,
                                     const juce::File& kitApplication, bool withIcon);

/** An ICNS icon file of the picture: nine PNG entries from 16 to 512 pixels,
    in the order icp4, icp5, ic11, ic12, ic07, ic13, ic08, ic14, ic09. */
juce::MemoryBlock buildIcnsData (const juce::Image& picture);

/** The reverse-domain prefix of the launchers' bundle identifiers. */
inline constexpr const char* launcherBundleIdPrefix = "com.quorvia.tools.";
} // namespace engine
