#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <memory>

namespace platform
{
/** The bundle identifier of the application whose window is active on the
    X display ("com.avid.sibelius", "org.musescore.MuseScore"), found
    through the window manager's active window, its process and the process
    probe's table of names. Empty when there is no active window, when it
    is this process's own, or when its process is none the kit knows.
    Message thread. */
juce::String frontmostApplicationBundleId();

/** Tells the message thread each time the active window of the X display
    may have changed (the window manager's _NET_ACTIVE_WINDOW property of
    the root window), over a connection to the display of its own, kept
    while the watch lives; nothing is read or asked meanwhile. Destroying
    the watch stops it; the callback never runs after that. Message thread. */
class ActiveWindowWatch
{
public:
    /** None when no display can be watched (no X library, no display) or
        there is no message loop to wait in: the caller then asks
        frontmostApplicationBundleId itself from time to time. */
    static std::unique_ptr<ActiveWindowWatch> start (std::function<void()> changed);

    ~ActiveWindowWatch();

    ActiveWindowWatch (const ActiveWindowWatch&) = delete;
    ActiveWindowWatch& operator= (const ActiveWindowWatch&) = delete;

    struct Connection;

private:
    explicit ActiveWindowWatch (std::shared_ptr<Connection> connection);

    std::shared_ptr<Connection> connection;
};
} // namespace platform
