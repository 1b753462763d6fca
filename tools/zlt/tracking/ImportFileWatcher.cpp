/*
 * Polls one file's modification time and calls back when it differs from the baseline. start() and
 * stop() both forget the baseline, and the owner may set it from the file it has just read, so
 * that only later changes are reported.
 */
#include "tools/zlt/tracking/ImportFileWatcher.h"

namespace zlt
{
void ImportFileWatcher::start (PathProvider provider, std::function<void()> changed)
{
    pathProvider = std::move (provider);
    onChanged = std::move (changed);
    hasBaseline = false;
    ticker.startTimer (1000);
}

void ImportFileWatcher::stop()
{
    ticker.stopTimer();
    pathProvider = nullptr;
    onChanged = nullptr;
    hasBaseline = false;
}

void ImportFileWatcher::setBaselineFromFile (const juce::File& file)
{
    if (! file.existsAsFile())
        return;
    baselineTime = file.getLastModificationTime();
    hasBaseline = true;
}

void ImportFileWatcher::setBaselineFromPath (const juce::String& path)
{
    // setBaselineFromFile looks for the file itself.
    if (juce::File::isAbsolutePath (path))
        setBaselineFromFile (juce::File (path));
}

void ImportFileWatcher::timerCallback()
{
    if (! pathProvider || ! onChanged)
        return;
    const auto path = pathProvider();
    if (path.isEmpty() || ! juce::File::isAbsolutePath (path))
        return;
    const juce::File file (path);
    if (! file.existsAsFile())
        return;
    const auto seen = file.getLastModificationTime();
    // Without a baseline the first look only records the time: a file is never reported merely for
    // being there.
    if (! hasBaseline)
    {
        baselineTime = seen;
        hasBaseline = true;
        return;
    }
    if (seen == baselineTime)
        return;
    // The callback may stop or restart this watcher: keep a copy alive.
    const auto changed = onChanged;
    changed();
    // The time is read again after the callback, so a write made while it ran is taken as seen and
    // not reported at the next look. If the file has gone meanwhile, the old baseline stays.
    if (file.existsAsFile())
    {
        baselineTime = file.getLastModificationTime();
        hasBaseline = true;
    }
}
} // namespace zlt
