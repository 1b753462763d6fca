/*
 * Finds which known application owns the active window, and watches for that window to change. The
 * query opens a display connection for one call and goes from the root window's property to a
 * window, from the window to a process id, and from there to a process name that the probe's table
 * may know. The watch keeps its own connection, whose descriptor the JUCE message loop polls; it
 * reports only that something changed, so the caller runs the query for the answer.
 */
#include "platform/FrontmostApplication.h"

#include "platform/ProcessProbe.h"

#include <juce_events/juce_events.h>

#include <dlfcn.h>
#include <optional>
#include <poll.h>
#include <unistd.h>

// The event types alone: the library's functions are looked up at run time,
// so that nothing but a window links it.
#include <X11/Xlib.h>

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

// Loads the X library and looks up its functions as the members are initialised. The library
// handle has to stay the first member, since the initialisers below it read it. A function that is
// not found stays null, so check usable() or canWatch() before calling through any pointer, and
// close each display before this object unloads the library.
struct X11
{
    void* library = ::dlopen ("libX11.so.6", RTLD_LAZY | RTLD_LOCAL);
    OpenDisplay open = library != nullptr ? reinterpret_cast<OpenDisplay> (::dlsym (library, "XOpenDisplay")) : nullptr;
    CloseDisplay close = library != nullptr ? reinterpret_cast<CloseDisplay> (::dlsym (library, "XCloseDisplay")) : nullptr;
    DefaultRootWindow root = library != nullptr ? reinterpret_cast<DefaultRootWindow> (::dlsym (library, "XDefaultRootWindow")) : nullptr;
    InternAtom atom = library != nullptr ? reinterpret_cast<InternAtom> (::dlsym (library, "XInternAtom")) : nullptr;
    GetWindowProperty property = library != nullptr ? reinterpret_cast<GetWindowProperty> (::dlsym (library, "XGetWindowProperty")) : nullptr;
    Free free = library != nullptr ? reinterpret_cast<Free> (::dlsym (library, "XFree")) : nullptr;

    // What a watch of the root window needs besides.
    using SelectInput = int (*) (void*, unsigned long, long);
    using ConnectionNumber = int (*) (void*);
    using Pending = int (*) (void*);
    using NextEvent = int (*) (void*, XEvent*);
    using Flush = int (*) (void*);
    SelectInput selectInput = library != nullptr ? reinterpret_cast<SelectInput> (::dlsym (library, "XSelectInput")) : nullptr;
    ConnectionNumber connectionNumber = library != nullptr ? reinterpret_cast<ConnectionNumber> (::dlsym (library, "XConnectionNumber")) : nullptr;
    Pending pending = library != nullptr ? reinterpret_cast<Pending> (::dlsym (library, "XPending")) : nullptr;
    NextEvent nextEvent = library != nullptr ? reinterpret_cast<NextEvent> (::dlsym (library, "XNextEvent")) : nullptr;
    Flush flush = library != nullptr ? reinterpret_cast<Flush> (::dlsym (library, "XFlush")) : nullptr;

    bool canWatch() const { return usable() && selectInput != nullptr && connectionNumber != nullptr && pending != nullptr && nextEvent != nullptr && flush != nullptr; }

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
        // Asks for one 32-bit unit from offset 0, of whatever type, and leaves the property in
        // place. Zero is X's Success. A window without the property also gives Success, but with
        // format 0 and no items, which is why format and count are checked before the data is
        // read.
        if (property (display, window, atom (display, name, 1), 0, 1, 0, anyPropertyType, &type, &format, &count, &after, &data) != 0)
            return std::nullopt;
        std::optional<unsigned long> value;
        if (data != nullptr && format == 32 && count >= 1)
            value = *reinterpret_cast<unsigned long*> (data);
        // The buffer belongs to Xlib's allocator and is released even when its format was not the
        // expected one.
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
    // A window id of 0 means that no window is active, so no process id is looked for.
    if (const auto window = x11.readFirstItem (display, x11.root (display), "_NET_ACTIVE_WINDOW"); window && *window != 0)
        pid = x11.readFirstItem (display, *window, "_NET_WM_PID");
    x11.close (display);
    if (! pid || *pid == 0 || *pid == (unsigned long) ::getpid())
        return {};

    // The kernel ends this name with a newline, hence the trim, and cuts it to 15 characters, so
    // the probe's table has to know a longer program name in its cut form.
    const auto name = juce::File ("/proc/" + juce::String ((juce::int64) *pid) + "/comm").loadFileAsString().trim();
    for (const auto* bundleId : { "com.avid.sibelius", "org.musescore.MuseScore" })
        if (processNamesForBundleId (bundleId).contains (name))
            return bundleId;
    return {};
}

//==============================================================================
struct ActiveWindowWatch::Connection
{
    X11 x11;
    void* display = nullptr;
    unsigned long activeWindowAtom = 0;
    int fd = -1;
    std::function<void()> changed;

    // Unregisters before closing: the descriptor belongs to the display connection, and once
    // closed its number could be given to another file while the loop still polled it. Either step
    // is skipped when start() gave up before reaching it. The library is unloaded last, as x11 is
    // destroyed after this body.
    ~Connection()
    {
        if (fd >= 0)
            juce::LinuxEventLoop::unregisterFdCallback (fd);
        if (display != nullptr)
            x11.close (display);
    }

    // Takes every event the connection holds; true when one was a change of
    // the active window.
    bool readEvents() const
    {
        bool activeWindowChanged = false;
        // XNextEvent blocks on an empty queue, so XPending is asked before each call. The queue
        // must be drained: events Xlib has already read no longer make the descriptor readable and
        // would wait for the next traffic. Three events, two of them for the active window, give
        // one true.
        while (x11.pending (display) > 0)
        {
            XEvent event {};
            x11.nextEvent (display, &event);
            if (event.type == PropertyNotify && event.xproperty.atom == activeWindowAtom)
                activeWindowChanged = true;
        }
        return activeWindowChanged;
    }
};

ActiveWindowWatch::ActiveWindowWatch (std::shared_ptr<Connection> c)
    : connection (std::move (c))
{
}

ActiveWindowWatch::~ActiveWindowWatch() = default;

std::unique_ptr<ActiveWindowWatch> ActiveWindowWatch::start (std::function<void()> changed)
{
    // Asks without creating: a manager made here would have no running loop to serve the
    // descriptor.
    if (juce::MessageManager::getInstanceWithoutCreating() == nullptr)
        return nullptr;
    auto connection = std::make_shared<Connection>();
    if (! connection->x11.canWatch())
        return nullptr;
    connection->display = connection->x11.open (nullptr);
    if (connection->display == nullptr)
        return nullptr;

    // Made when missing, so that it is known before a window manager sets it.
    connection->activeWindowAtom = connection->x11.atom (connection->display, "_NET_ACTIVE_WINDOW", 0);
    connection->x11.selectInput (connection->display, connection->x11.root (connection->display), PropertyChangeMask);
    // Xlib buffers requests, and nothing else is sent on this connection that would push the
    // selection out to the server.
    connection->x11.flush (connection->display);
    connection->changed = std::move (changed);
    connection->fd = connection->x11.connectionNumber (connection->display);
    // The loop's callback holds the connection weakly. A strong hold would keep it alive for good,
    // since only its destructor unregisters the callback. While a callback runs, the locked
    // pointer keeps the connection alive, even if the callback destroys the watch.
    juce::LinuxEventLoop::registerFdCallback (
        connection->fd, [weak = std::weak_ptr<Connection> (connection)] (int)
        {
            const auto ready = weak.lock();
            if (ready != nullptr && ready->readEvents() && ready->changed)
                ready->changed();
        },
        POLLIN);
    return std::unique_ptr<ActiveWindowWatch> (new ActiveWindowWatch (std::move (connection)));
}
} // namespace platform
