#include "engine/product/RunningHosts.h"

#include "platform/ProcessProbe.h"

namespace engine
{
namespace
{
const char* const runningIds[] = { "org.musescore.MuseScore4", "org.musescore.MuseScore", "org.musescore.MuseScoreStudio" };
} // namespace

juce::StringArray museScoreProcessNames()
{
    // The process probe knows every MuseScore build by each of these ids, so
    // no wider search by name is left to make.
    juce::StringArray names;
    for (const auto* id : runningIds)
        names.addArray (platform::processNamesForBundleId (id));
    names.removeDuplicates (false);
    return names;
}

bool isMuseScoreAlive()
{
    // One pass over the running processes for all three ids.
    return platform::countProcessesNamed (museScoreProcessNames()) > 0;
}
} // namespace engine
