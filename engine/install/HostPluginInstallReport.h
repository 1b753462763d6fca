#pragma once

#include "engine/product/KitPaths.h"
#include "platform/Clock.h"

#include <juce_core/juce_core.h>

namespace engine
{
/** The install report of one run of the install sequence: every outcome is
    recorded while the session is open, and closing the session writes
    "product-install.log" and "product-install-status.json" into the kit's
    log folder. One session per process; message thread only. */
class HostPluginInstallReport
{
public:
    enum class Host
    {
        Engine = 0,
        Sibelius = 1,
        MuseScore = 2,
        Standalone = 3
    };

    /** Starts a session whose report goes into the log folder of `paths`:
        forgets every earlier record and takes the start time from `clock`'s
        calendar (the system's when none is handed in). */
    static void beginSession (const KitPaths& paths, const platform::Clock& clock = *platform::systemClock());

    /** Records a success; ignored when no session is open. */
    static void recordOk (const juce::String& code, const juce::String& name, Host host, const juce::File& file);

    /** Records a failure with its reason; ignored when no session is open. */
    static void recordFail (const juce::String& code, const juce::String& name, Host host, const juce::File& file,
                            const juce::String& reason);

    /** Records why a whole host got nothing, as a line of its own; ignored
        when no session is open. */
    static void recordNote (const juce::String& note);

    /** Writes both report files and closes the session; ignored when none is
        open. A failure to write is not reported. */
    static void endSession();

    /** The label written for a host kind ("Unknown" for any other value). */
    static juce::String hostLabel (Host host);

    /** The text of "product-install.log" for the open session. */
    static juce::String buildLogText();

    /** The text of "product-install-status.json" for the open session. */
    static juce::String buildStatusJson();

    /** The folder of both files: the kit's log folder while Sibelius is
        present and the kit root is no link, else the "log" folder of the
        kit's data folder. */
    static juce::File getReportFolder (const KitPaths& paths);

    /** "product-install.log" in the report folder. */
    static juce::File getLogFile (const KitPaths& paths);

    /** "product-install-status.json" in the report folder. */
    static juce::File getStatusFile (const KitPaths& paths);
};
} // namespace engine
