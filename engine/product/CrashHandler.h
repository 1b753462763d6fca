#pragma once

#include "engine/product/KitPaths.h"
#include "platform/BoxRequest.h"
#include "platform/Environment.h"
#include "platform/ProcessRunner.h"

#include <juce_core/juce_core.h>

#include <memory>

#include <string>

/** Writes a crash log when the kit dies of a fatal signal, and tells the
    user about it at the next start. The handler itself only makes system
    calls that are safe inside a signal handler: the log is written with raw
    writes from paths prepared in advance, then the process ends with exit
    status 1. */
class CrashHandler
{
public:
    /** Installs the handler for signals 11, 6, 4 and 8 (once per process),
        with the log's paths taken from `paths` now, and, when an earlier run
        crashed, posts the crash message, asked through `ask` (its file
        manager started through the runner). Does nothing when
        the environment variable QV_NO_CRASH_HANDLER is set, as it is for
        every process a test starts. */
    static void initialize (platform::AskBox ask, std::shared_ptr<platform::ProcessRunner> runner,
                            const KitPaths& paths);

    /** The handler: writes the crash log and ends the process; never returns. */
    [[noreturn]] static void macSignalHandler (int signal);

    /** The crash log "oxt_crash_log.txt" in the kit's log folder; creates the folder. */
    static juce::File getCrashLogFile (const KitPaths& paths);

    /** The calling thread's stack, one symbolized frame per line. */
    static std::string getStackTrace();

    /** True when an earlier run crashed and its message has not been shown. */
    static bool isCrashMessagePending (const KitPaths& paths);

    /** Shows the message about the earlier crash when one is pending and
        marks it shown. Message thread. */
    static void showPendingCrashMessage (const platform::AskBox& ask, platform::ProcessRunner& runner, const KitPaths& paths);

    /** The environment variable that keeps the handler out of a process. */
    static constexpr const char* disableVariable = platform::environment::noCrashHandler;
};

/** Asks the crash question for the log at that path (the built-in support
    address when none is given) through `ask`; its first button reveals the
    log in the file manager. Shown in the run after the crash, so it leaves
    the process running. An empty `ask` counts as the box closed. Message
    thread. */
void mac_showCrashMessage (const platform::AskBox& ask, platform::ProcessRunner& runner, const char* logFilePath,
                          const char* supportEmail);

namespace Utils
{
/** A path shortened for display to at most maxLength characters: "\" read
    as "/", then the first part, "/.../" and the last part, else the start
    of the path followed by "...". */
juce::String shortenPath (juce::String path, int maxLength);
} // namespace Utils
