#pragma once

#include "engine/comm/HostKind.h"
#include "platform/Clock.h"
#include "platform/FrontmostApplication.h"

#include <juce_events/juce_events.h>

#include <functional>
#include <memory>

namespace comm
{
/** Case aside: exactly "com.avid.sibelius" or "com.avid.sibelius75" is
    Sibelius, any other id containing "musescore" is MuseScore, the rest None. */
HostKind classifyBundleId (const juce::String& bundleId);

/** The notation program whose window is in front now, from the platform's
    frontmost application; None for the kit's own window, for no window and
    for any other program. Message thread. */
HostKind queryForegroundNotationHost();

/** Remembers the notation program that was last in front, so that a tool
    serving both sends its requests where the user was working: between
    start and stop it asks the query each time the display's active window
    changes (every 250 ms where no display can be watched), and only a
    notation program changes what it remembers (the kit's own window and
    other programs leave it). Message thread. */
class ActiveHostTracker
{
public:
    using Query = std::function<HostKind()>;

    /** query: the notation program in front now; the platform's by default.
        clock: what the 250 ms run on; the system's when empty. */
    explicit ActiveHostTracker (Query query = queryForegroundNotationHost, std::shared_ptr<platform::Clock> clock = {})
        : queryForeground (std::move (query)), ticker ([this] { timerCallback(); }, std::move (clock))
    {
    }

    /** The clock the looks run on, as the tool is handed it. */
    void setClock (std::shared_ptr<platform::Clock> clock) { ticker.setClock (std::move (clock)); }

    /** Starts looking: at each change of the active window, or every 250 ms
        where the display cannot be watched. */
    void start();

    /** Stops looking; the remembered program stays. */
    void stop();
    bool isRunning() const { return activeWindow != nullptr || ticker.isTimerRunning(); }

    /** The known summoning program becomes the remembered one; None changes nothing. */
    void seed (HostKind kind);

    HostKind getCurrent() const { return current; }

    /** One look at the program in front. */
    void timerCallback();

private:
    Query queryForeground;
    HostKind current = HostKind::None;
    platform::Ticker ticker;
    std::unique_ptr<platform::ActiveWindowWatch> activeWindow;
};
} // namespace comm
