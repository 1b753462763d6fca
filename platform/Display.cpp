#include "platform/Display.h"

#include "platform/Environment.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdlib>
#include <dlfcn.h>

namespace platform
{
namespace
{
const char* const noDisplay = "no display can be opened (is DISPLAY set, and is the X server running?)";
} // namespace

lang::Outcome<bool> canOpenDisplay()
{
    // Through the library JUCE itself loads, so the kit asks exactly what
    // its windows will need, and links nothing more for it.
    void* x11 = ::dlopen ("libX11.so.6", RTLD_LAZY | RTLD_LOCAL);
    if (x11 == nullptr)
        return lang::Outcome<bool>::failure ("the X11 library cannot be loaded, so no window can open");

    using OpenDisplay = void* (*) (const char*);
    using CloseDisplay = int (*) (void*);
    const auto open = reinterpret_cast<OpenDisplay> (::dlsym (x11, "XOpenDisplay"));
    const auto close = reinterpret_cast<CloseDisplay> (::dlsym (x11, "XCloseDisplay"));

    void* display = open != nullptr ? open (nullptr) : nullptr;
    if (display != nullptr && close != nullptr)
        close (display);
    ::dlclose (x11);

    if (display == nullptr)
        return lang::Outcome<bool>::failure (noDisplay);
    return true;
}

lang::Outcome<bool> connectDisplay()
{
    // JUCE falls back to ":0.0" when DISPLAY is unset, where the X library
    // opens nothing: the kit without DISPLAY stays without a display.
    if (const char* name = std::getenv (environment::display); name == nullptr || *name == 0)
        return lang::Outcome<bool>::failure (noDisplay);

    // The desktop lists its displays through JUCE's connection, opening it on
    // first use; without one (no X server, or no X library) it lists none.
    if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
        return lang::Outcome<bool>::failure (noDisplay);
    return true;
}
} // namespace platform
