#pragma once

#include "platform/Clock.h"

#include <juce_events/juce_events.h>

#include <functional>

namespace zlt
{
/** Looks once a second at the MIDI file the current clip was read from and
    reports when its modification time differs from the one last seen
    (later or earlier), so the clip can be read again. The path is asked
    afresh at every look. Message thread; the callback runs there and may
    restart this watcher or set its baseline. */
class ImportFileWatcher
{
public:
    using PathProvider = std::function<juce::String()>;

    ImportFileWatcher() = default;
    ~ImportFileWatcher() { ticker.stopTimer(); }

    /** The clock the looks run on; the system's until given. */
    void setClock (std::shared_ptr<platform::Clock> clock) { ticker.setClock (std::move (clock)); }

    /** Replaces both callbacks, forgets the baseline and looks every 1000 ms. */
    void start (PathProvider pathProvider, std::function<void()> onChanged);

    /** Stops looking and drops both callbacks and the baseline. */
    void stop();

    bool isRunning() const { return ticker.isTimerRunning(); }

    /** Takes the file's modification time as already seen; a missing file
        changes nothing. */
    void setBaselineFromFile (const juce::File& file);

    /** setBaselineFromFile of the file at the path; a path that names no
        file (paths::isFile) changes nothing. */
    void setBaselineFromPath (const juce::String& path);

    /** One look at the watched file. */
    void timerCallback();

private:
    PathProvider pathProvider;
    std::function<void()> onChanged;
    juce::Time baselineTime;
    bool hasBaseline = false;
    platform::Ticker ticker { [this] { timerCallback(); } };
};
} // namespace zlt
