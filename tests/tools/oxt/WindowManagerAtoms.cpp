// A bare virtual display has no window manager, so none of the atoms a
// window's hints are written with exists, and JUCE writes only hints whose
// atoms exist. They are made here, before main and so before JUCE first
// meets the display, as a window manager would make them.

// Alone in its file: Xlib's macros (None, Bool, Window) clash with JUCE's names.
#include <X11/Xlib.h>

#include <initializer_list>

namespace oxt::test
{
namespace
{
    const bool made = []
    {
        auto* display = XOpenDisplay (nullptr);
        if (display == nullptr)
            return false;
        for (const char* name : { "_NET_WM_STATE", "_NET_WM_STATE_ABOVE", "_NET_WM_STATE_SKIP_TASKBAR", "_MOTIF_WM_HINTS", "_NET_WM_WINDOW_TYPE" })
            XInternAtom (display, name, False);
        // Kept open: a virtual display resets, forgetting its atoms, when
        // its last client leaves, which may happen before JUCE connects.
        return true;
    }();
} // namespace

bool haveWindowManagerAtoms() { return made; }
} // namespace oxt::test
