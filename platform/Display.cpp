#include "platform/Display.h"

#include <dlfcn.h>

namespace platform
{
bool canOpenDisplay (juce::String& why)
{
    // Through the library JUCE itself loads, so the kit asks exactly what
    // its windows will need, and links nothing more for it.
    void* x11 = ::dlopen ("libX11.so.6", RTLD_LAZY | RTLD_LOCAL);
    if (x11 == nullptr)
    {
        why = "the X11 library cannot be loaded, so no window can open";
        return false;
    }

    using OpenDisplay = void* (*) (const char*);
    using CloseDisplay = int (*) (void*);
    const auto open = reinterpret_cast<OpenDisplay> (::dlsym (x11, "XOpenDisplay"));
    const auto close = reinterpret_cast<CloseDisplay> (::dlsym (x11, "XCloseDisplay"));

    void* display = open != nullptr ? open (nullptr) : nullptr;
    if (display != nullptr && close != nullptr)
        close (display);
    ::dlclose (x11);

    if (display == nullptr)
        why = "no display can be opened (is DISPLAY set, and is the X server running?)";
    return display != nullptr;
}
} // namespace platform
