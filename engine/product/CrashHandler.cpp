/*
 * Gives the log and marker paths to the fatal signal handler, and tells the user about an earlier
 * crash when the marker file exists. At start, initialize looks for the marker and posts the
 * message; showing it deletes the marker, then asks the question and may reveal the log. A helper
 * that shortens paths for display stands at the end.
 */
#include "engine/product/CrashHandler.h"

#include "engine/action/AppInfo.h"
#include "engine/product/KitPaths.h"
#include "platform/FatalSignals.h"
#include "platform/FileManager.h"

#include <juce_events/juce_events.h>

#include <cstdlib>

namespace
{
constexpr const char* crashLogName = "oxt_crash_log.txt";
constexpr const char* pendingName = ".oxt_crash_pending";

juce::File pendingMarker (const KitPaths& paths)
{
    return paths.getLogDirectory().getChildFile (pendingName);
}
} // namespace

//==============================================================================
void CrashHandler::initialize (platform::AskBox ask, std::shared_ptr<platform::ProcessRunner> runner,
                               const KitPaths& paths)
{
    static bool installed = false;
    // A start that the variable turns off also skips the message about an earlier crash, and its
    // marker stays for a later run.
    if (installed || std::getenv (disableVariable) != nullptr)
        return;
    installed = true;

    // The log's folder is made by the handler, not now: making it at every
    // start would create the Sibelius folder for a user who has none.
    platform::fatalSignals::install (paths.getLogDirectory().getChildFile (crashLogName), pendingMarker (paths), "OXT crash log");

    // The box waits for the message loop, so initialize returns without blocking. The lambda owns
    // copies of ask, runner and paths, because the caller's may be gone when it runs.
    if (isCrashMessagePending (paths))
        juce::MessageManager::callAsync ([ask = std::move (ask), runner, paths] {
            showPendingCrashMessage (ask, runner != nullptr ? *runner : platform::systemProcessRunner(), paths);
        });
}

void CrashHandler::macSignalHandler (int signal)
{
    platform::fatalSignals::handle (signal);
}

juce::File CrashHandler::getCrashLogFile (const KitPaths& paths)
{
    const auto folder = paths.getLogDirectory();
    folder.createDirectory();
    return folder.getChildFile (crashLogName);
}

std::string CrashHandler::getStackTrace()
{
    return platform::fatalSignals::stackTrace();
}

bool CrashHandler::isCrashMessagePending (const KitPaths& paths)
{
    return pendingMarker (paths).existsAsFile();
}

void CrashHandler::showPendingCrashMessage (const platform::AskBox& ask, platform::ProcessRunner& runner, const KitPaths& paths)
{
    if (! isCrashMessagePending (paths))
        return;
    // Deleted before the box opens, so a second call made while it is up finds nothing pending.
    pendingMarker (paths).deleteFile();
    const auto log = paths.getLogDirectory().getChildFile (crashLogName);
    mac_showCrashMessage (ask, runner, log.getFullPathName().toRawUTF8(), appInfo::getSupportEmail().toRawUTF8());
}

void mac_showCrashMessage (const platform::AskBox& ask, platform::ProcessRunner& runner, const char* logFilePath,
                          const char* supportEmail)
{
    const juce::String email = supportEmail != nullptr && *supportEmail != 0 ? juce::String (supportEmail) : appInfo::getSupportEmail();
    // A null path becomes an empty one: the box still shows, but its first button then reveals
    // nothing.
    const juce::String path = logFilePath != nullptr ? juce::String (juce::CharPointer_UTF8 (logFilePath)) : juce::String();

    const auto details = juce::String ("To help us resolve this issue as quickly as possible, please click the Open Log File "
                                       "Location button and send the log (oxt_crash_log.txt) to %@.\n\nThanks for your help!")
                             .replace ("%@", email);
    platform::BoxRequest question;
    question.icon = platform::BoxIcon::question;
    question.title = "Oops! OXT encountered an error and needs to close.";
    question.message = details;
    question.buttons = { "Open Log File Location", "Close" };
    // The answer is the index of a button: 0 opens the location, and anything else, -1 included,
    // does nothing more.
    const int answer = ask ? ask (question) : -1;
    if (answer == 0 && path.isNotEmpty())
        platform::fileManager::revealInFileManager (juce::File (path), runner);
}

//==============================================================================
juce::String Utils::shortenPath (juce::String path, int maxLength)
{
    if (path.isEmpty())
        return {};

    path = path.replaceCharacter ('\\', '/');
    if (path.length() <= maxLength)
        return path;

    // Leaves room for the three dots: a maxLength of 12 keeps 9 characters. The jmax stops a
    // maxLength under 3 from giving a negative count.
    const int keep = juce::jmax (0, maxLength - 3);
    juce::StringArray parts;
    parts.addTokens (path, "/", {});
    if (parts.size() > 1)
    {
        // "C:/Users/me/song.sib" becomes "C:/.../song.sib", 15 characters, which fits a maxLength
        // of 16. At 12 it does not, and the start is kept instead: "C:/Users/...". A path that
        // begins with a slash has an empty first part, so it gives "/.../song.sib".
        const auto joined = parts[0] + "/.../" + parts[parts.size() - 1];
        return joined.length() > maxLength ? path.substring (0, keep) + "..." : joined;
    }
    return path.substring (0, keep) + "...";
}
