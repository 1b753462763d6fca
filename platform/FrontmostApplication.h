#pragma once

#include <juce_core/juce_core.h>

namespace platform
{
/** The bundle identifier of the application whose window is active on the
    X display ("com.avid.sibelius", "org.musescore.MuseScore"), found
    through the window manager's active window, its process and the process
    probe's table of names. Empty when there is no active window, when it
    is this process's own, or when its process is none the kit knows.
    Message thread. */
juce::String frontmostApplicationBundleId();
} // namespace platform
