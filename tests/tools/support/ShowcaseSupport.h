#pragma once

// The frame of a showcase program: "<name> <folder>", JUCE's GUI and the
// kit's look while the windows are painted.

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace qvdrv
{
// Without a folder argument: "usage: <name> <argument>" on standard error and
// exit 2. Otherwise runs paint with the folder (from the working folder) in
// the kit's look, and answers its exit code.
int runShowcase (int argc, char** argv, const char* name, const char* argument, const std::function<int (const juce::File& folder)>& paint);

// Puts the window on the desktop at the point, runs open (a drawer or a menu
// opening) once it shows, and writes the desktop around every window then
// shown as a PNG in place of the file; true when written.
bool writeDesktopShot (juce::Component& window, juce::Point<int> at, const std::function<void()>& open, const juce::File& file);

// A light grey desktop to put behind windows that are transparent outside
// their painted parts, so that a composed screen shows them as a desktop
// would; put it on the desktop before the windows.
class Backdrop : public juce::Component
{
public:
    Backdrop();

    void paint (juce::Graphics& g) override;
};

// Puts a backdrop over the whole screen, then the window, already sized,
// with its top-left corner at the point; writes the screen around the window
// as a PNG in place of the file; true when written.
bool writeWindowOverBackdrop (juce::Component& window, juce::Point<int> at, const juce::File& file);
} // namespace qvdrv
