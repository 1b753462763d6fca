/*
 * Remembers the notation program last seen in front: a foreground answer of none leaves the
 * remembered kind standing.
 */
#include "tools/qln/host/ActiveHostTracker.h"

namespace qln
{
HostKind classifyBundleId (const juce::String& bundleId)
{
    // Lower-casing makes the match ignore case, so the literals below must stay in lower case.
    const auto id = bundleId.toLowerCase();
    if (id == "com.avid.sibelius" || id == "com.avid.sibelius75")
        return HostKind::Sibelius;
    if (id.contains ("musescore"))
        return HostKind::MuseScore;
    return HostKind::none;
}

void ActiveHostTracker::seed (HostKind kind)
{
    if (kind != HostKind::none)
        current = kind;
}

void ActiveHostTracker::timerCallback()
{
    const auto kind = queryForeground ? queryForeground() : HostKind::none;
    if (kind != HostKind::none)
        current = kind;
}
} // namespace qln
