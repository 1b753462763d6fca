#pragma once

#include <juce_events/juce_events.h>

#include <functional>

namespace qln
{
/** The notation host a request goes to. */
enum class HostKind
{
    none = 0,
    Sibelius = 1,
    MuseScore = 2
};

/** Case aside: "com.avid.sibelius" and "com.avid.sibelius75" are Sibelius,
    any other id containing "musescore" is MuseScore, the rest none. */
HostKind classifyBundleId (const juce::String& bundleId);

/** Remembers the last supported notation host that was in front: a
    frontmost application of no interest (the kit's own window included)
    leaves the kind as it is. Message thread. */
class ActiveHostTracker : private juce::Timer
{
public:
    /** query: the frontmost notation host now. */
    explicit ActiveHostTracker (std::function<HostKind()> query) : queryForeground (std::move (query)) {}
    ~ActiveHostTracker() override { stopTimer(); }

    void start() { startTimer (250); }
    void stop() { stopTimer(); }
    bool isRunning() const { return isTimerRunning(); }

    /** A kind other than none becomes the current kind. */
    void seed (HostKind kind);
    HostKind getCurrentKind() const { return current; }

    void timerCallback() override;

private:
    std::function<HostKind()> queryForeground;
    HostKind current = HostKind::none;
};
} // namespace qln
