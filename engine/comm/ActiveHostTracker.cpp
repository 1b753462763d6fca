#include "engine/comm/ActiveHostTracker.h"

namespace comm
{
HostKind classifyBundleId (const juce::String& bundleId)
{
    const auto id = bundleId.toLowerCase();
    if (id == "com.avid.sibelius" || id == "com.avid.sibelius75")
        return HostKind::Sibelius;
    if (id.contains ("musescore"))
        return HostKind::MuseScore;
    return HostKind::None;
}

HostKind queryForegroundNotationHost()
{
    // The platform answers empty for its own process and for programs it
    // does not know, both of which are None here.
    return classifyBundleId (platform::frontmostApplicationBundleId());
}

void ActiveHostTracker::start()
{
    // Told of each change, the tracker asks nothing in between; polling the
    // display every 250 ms woke the kit several times for each look.
    if (activeWindow == nullptr)
        activeWindow = platform::ActiveWindowWatch::start ([this] { timerCallback(); });
    if (activeWindow == nullptr)
        ticker.startTimer (250);
}

void ActiveHostTracker::stop()
{
    activeWindow.reset();
    ticker.stopTimer();
}

void ActiveHostTracker::seed (HostKind kind)
{
    if (kind != HostKind::None)
        current = kind;
}

void ActiveHostTracker::timerCallback()
{
    const auto kind = queryForeground ? queryForeground() : HostKind::None;
    if (kind != HostKind::None)
        current = kind;
}
} // namespace comm
