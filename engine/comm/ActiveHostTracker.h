#pragma once

#include <juce_events/juce_events.h>

#include <functional>

namespace comm
{
/** A notation program a tool can reach. */
enum class HostKind : juce::int32
{
    None = 0,
    Sibelius = 1,
    MuseScore = 2
};

/** Case aside: exactly "com.avid.sibelius" or "com.avid.sibelius75" is
    Sibelius, any other id containing "musescore" is MuseScore, the rest None. */
HostKind classifyBundleId (const juce::String& bundleId);

/** The notation program whose window is in front now, from the platform's
    frontmost application; None for the kit's own window, for no window and
    for any other program. Message thread. */
HostKind queryForegroundNotationHost();

/** Remembers the notation program that was last in front, so that a tool
    serving both sends its requests where the user was working: every
    250 ms between start and stop it asks the query, and only a notation
    program changes what it remembers (the kit's own window and other
    programs leave it). Message thread. */
class ActiveHostTracker : private juce::Timer
{
public:
    using Query = std::function<HostKind()>;

    /** query: the notation program in front now; the platform's by default. */
    explicit ActiveHostTracker (Query query = queryForegroundNotationHost) : queryForeground (std::move (query)) {}
    ~ActiveHostTracker() override { stopTimer(); }

    void start() { startTimer (250); }

    /** Stops looking; the remembered program stays. */
    void stop() { stopTimer(); }
    bool isRunning() const { return isTimerRunning(); }

    /** The known summoning program becomes the remembered one; None changes nothing. */
    void seed (HostKind kind);

    HostKind getCurrent() const { return current; }

    /** One look at the program in front. */
    void timerCallback() override;

private:
    Query queryForeground;
    HostKind current = HostKind::None;
};
} // namespace comm
