#include "platform/FrontmostApplication.h"

#include "platform/ProcessProbe.h"

#include <dlfcn.h>
#include <optional>
#include <unistd.h>

namespace platform
{
namespace
{
using OpenDisplay = void* (*) (const char*);
using CloseDisplay = int (*) (void*);
using DefaultRootWindow = unsigned long (*) (void*);
using InternAtom = unsigned long (*) (void*, const char*, int);
using GetWindowProperty = int (*) (void*, unsigned long, unsigned long, long, long, int, unsigned long, unsigned long*, int*,
                                   unsigned long*, unsigned long*, unsigned char**);
using Free = int (*) (void*);

struct X11
{
    void* library = ::dlopen ("libX11.so.6", RTLD_LAZY | RTLD_LOCAL);
    OpenDisplay open = library != nullptr ? reinterpret_cast<OpenDisplay> (::dlsym (library, "XOpenDisplay")) : nullptr;
    CloseDisplay close = library != nullptr ? reinterpret_cast<CloseDisplay> (::dlsym (library, "XCloseDisplay")) : nullptr;
    DefaultRootWindow root = library != nullptr ? reinterpret_cast<DefaultRootWindow> (::dlsym (library, "XDefaultRootWindow")) : nullptr;
    InternAtom atom = library != nullptr ? reinterpret_cast<InternAtom> (::dlsym (library, "XInternAtom")) : nullptr;
    GetWindowProperty property = library != nullptr ? reinterpret_cast<GetWindowProperty> (::dlsym (library, "XGetWindowProperty")) : nullptr;
    Free free = library != nullptr ? reinterpret_cast<Free> (::dlsym (library, "XFree")) : nullptr;

    ~X11()
    {
        if (library != nullptr)
            ::dlclose (library);
    }

    bool usable() const { return open != nullptr && close != nullptr && root != nullptr && atom != nullptr && property != nullptr && free != nullptr; }

    // The first 32-bit item of a window's property (X hands them over as longs).
    std::optional<unsigned long> readFirstItem (void* display, unsigned long window, const char* name) const
    {
        unsigned long type = 0, count = 0, after = 0;
        int format = 0;
        unsigned char* data = nullptr;
        constexpr unsigned long anyPropertyType = 0;
        if (property (display, window, atom (display, name, 1), 0, 1, 0, anyPropertyType, &type, &format, &count, &after, &data) != 0)
            return std::nullopt;
        std::optional<unsigned long> value;
        if (data != nullptr && format == 32 && count >= 1)
            value = *reinterpret_cast<unsigned long*> (data);
        if (data != nullptr)
            free (data);
        return value;
    }
};
} // namespace

juce::String frontmostApplicationBundleId()
{
    const X11 x11;
    if (! x11.usable())
        return {};
    void* display = x11.open (nullptr);
    if (display == nullptr)
        return {};
    std::optional<unsigned long> pid;
    if (const auto window = x11.readFirstItem (display, x11.root (display), "_NET_ACTIVE_WINDOW"); window && *window != 0)
        pid = x11.readFirstItem (display, *window, "_NET_WM_PID");
    x11.close (display);
    if (! pid || *pid == 0 || *pid == (unsigned long) ::getpid())
        return {};

    const auto name = juce::File ("/proc/" + juce::String ((juce::int64) *pid) + "/comm").loadFileAsString().trim();
    for (const auto* bundleId : { "com.avid.sibelius", "org.musescore.MuseScore" })
        if (processNamesForBundleId (bundleId).contains (name))
            return bundleId;
    return {};
}
} // namespace platform
