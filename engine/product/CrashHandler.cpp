#include "engine/product/CrashHandler.h"

#include "engine/product/AppInfo.h"
#include "platform/FileManager.h"

#include <juce_events/juce_events.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <execinfo.h>
#include <fcntl.h>
#include <iostream>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace
{
constexpr const char* crashLogName = "oxt_crash_log.txt";
constexpr const char* pendingName = ".oxt_crash_pending";
constexpr int handledSignals[] = { SIGSEGV, SIGABRT, SIGILL, SIGFPE };
constexpr int maxFrames = 100;
constexpr size_t pathCapacity = 4096;
constexpr int maxFolderDepth = 64;

// Everything the handler needs, prepared while the process is still sound:
// no allocation, locale or formatting happens inside the handler.
struct Prepared
{
    char logPath[pathCapacity] {};
    char pendingPath[pathCapacity] {};
    char folders[maxFolderDepth][pathCapacity] {}; // the log folder and its ancestors, outermost first
    int numFolders = 0;
    char descriptions[std::size (handledSignals)][128] {};
};

Prepared prepared;
volatile sig_atomic_t handling = 0;

bool copyPath (char (&dest)[pathCapacity], const juce::String& path)
{
    const auto* utf8 = path.toRawUTF8();
    if (std::strlen (utf8) >= pathCapacity)
        return false;
    std::strcpy (dest, utf8);
    return true;
}

void prepare (const KitPaths& paths)
{
    const auto folder = paths.getLogDirectory();
    copyPath (prepared.logPath, folder.getChildFile (crashLogName).getFullPathName());
    copyPath (prepared.pendingPath, folder.getChildFile (pendingName).getFullPathName());

    juce::Array<juce::File> chain;
    for (auto f = folder; f != f.getParentDirectory() && chain.size() < maxFolderDepth; f = f.getParentDirectory())
        chain.insert (0, f);
    prepared.numFolders = 0;
    for (const auto& f : chain)
        if (copyPath (prepared.folders[prepared.numFolders], f.getFullPathName()))
            ++prepared.numFolders;

    for (size_t i = 0; i < std::size (handledSignals); ++i)
        if (const char* d = ::strsignal (handledSignals[i]))
            std::strncpy (prepared.descriptions[i], d, sizeof (prepared.descriptions[i]) - 1);

    // The first backtrace loads the unwinder, which allocates: do it now.
    void* frames[4];
    ::backtrace (frames, 4);
}

//==============================================================================
// Raw writers for the handler.
void put (int fd, const char* text)
{
    auto size = std::strlen (text);
    while (size > 0)
    {
        const auto n = ::write (fd, text, size);
        if (n <= 0)
            return;
        text += n;
        size -= (size_t) n;
    }
}

void putNumber (int fd, unsigned long value, unsigned base)
{
    char digits[32];
    int n = 0;
    do
    {
        digits[n++] = "0123456789abcdef"[value % base];
        value /= base;
    } while (value != 0 && n < (int) sizeof (digits));

    char text[34];
    int i = 0;
    while (n > 0)
        text[i++] = digits[--n];
    text[i] = 0;
    put (fd, text);
}

// The symbolized frames arrive with "\n" line ends through a pipe and leave
// with "\r\n"; without a pipe each address is written in "%p" form.
void putStackTrace (int fd)
{
    void* frames[maxFrames];
    const int count = ::backtrace (frames, maxFrames);
    if (count <= 0)
    {
        put (fd, "Unable to retrieve stack trace.\r\n");
        return;
    }

    int channel[2];
    if (::pipe (channel) == 0)
    {
        ::fcntl (channel[1], F_SETFL, O_NONBLOCK);
        ::backtrace_symbols_fd (frames, count, channel[1]);
        ::close (channel[1]);
        char buffer[512];
        for (ssize_t n; (n = ::read (channel[0], buffer, sizeof (buffer))) > 0;)
            for (ssize_t i = 0; i < n; ++i)
            {
                if (buffer[i] == '\n')
                    put (fd, "\r\n");
                else
                    ::write (fd, buffer + i, 1);
            }
        ::close (channel[0]);
        return;
    }

    for (int i = 0; i < count; ++i)
    {
        put (fd, "0x");
        putNumber (fd, (unsigned long) frames[i], 16);
        put (fd, "\r\n");
    }
}

const char* descriptionOf (int signal)
{
    for (size_t i = 0; i < std::size (handledSignals); ++i)
        if (handledSignals[i] == signal && prepared.descriptions[i][0] != 0)
            return prepared.descriptions[i];
    return nullptr;
}

void onSignal (int signal)
{
    CrashHandler::macSignalHandler (signal);
}

juce::File pendingMarker (const KitPaths& paths)
{
    return paths.getLogDirectory().getChildFile (pendingName);
}
} // namespace

//==============================================================================
void CrashHandler::initialize (std::shared_ptr<platform::IPresenter> presenter, const KitPaths& paths)
{
    static bool installed = false;
    if (installed || std::getenv (disableVariable) != nullptr)
        return;
    installed = true;

    std::cerr << "Initializing CrashHandler";
    prepare (paths);

    // A stack overflow leaves no stack for the handler: give it its own.
    static std::vector<char> alternateStack ((size_t) juce::jmax (65536, (int) SIGSTKSZ));
    stack_t stack {};
    stack.ss_sp = alternateStack.data();
    stack.ss_size = alternateStack.size();
    ::sigaltstack (&stack, nullptr);

    struct sigaction action {};
    action.sa_handler = onSignal;
    action.sa_flags = SA_ONSTACK;
    sigemptyset (&action.sa_mask);
    for (int s : handledSignals)
        ::sigaction (s, &action, nullptr);

    if (isCrashMessagePending (paths))
        juce::MessageManager::callAsync ([presenter, paths] { showPendingCrashMessage (*presenter, paths); });
}

void CrashHandler::macSignalHandler (int signal)
{
    // A fault inside the handler ends the process at once.
    if (handling != 0)
        ::_Exit (1);
    handling = 1;

    for (int i = 0; i < prepared.numFolders; ++i)
        ::mkdir (prepared.folders[i], 0755);

    const int fd = prepared.logPath[0] != 0 ? ::open (prepared.logPath, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644) : -1;
    if (fd >= 0)
    {
        put (fd, "OXT crash log\r\nsignal: ");
        putNumber (fd, (unsigned long) signal, 10);
        if (const char* description = descriptionOf (signal))
        {
            put (fd, " (");
            put (fd, description);
            put (fd, ")");
        }
        put (fd, "\r\n--- stack ---\r\n");
        putStackTrace (fd);
        ::close (fd);
    }

    // The message is for the next start: a crashed process shows no window.
    if (prepared.pendingPath[0] != 0)
        if (const int marker = ::open (prepared.pendingPath, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644); marker >= 0)
            ::close (marker);

    ::_Exit (1);
}

juce::File CrashHandler::getCrashLogFile (const KitPaths& paths)
{
    const auto folder = paths.getLogDirectory();
    folder.createDirectory();
    return folder.getChildFile (crashLogName);
}

std::string CrashHandler::getStackTrace()
{
    void* frames[maxFrames];
    const int count = ::backtrace (frames, maxFrames);
    if (count <= 0)
        return "Unable to retrieve stack trace.\n";

    std::string text;
    if (char** symbols = ::backtrace_symbols (frames, count))
    {
        for (int i = 0; i < count; ++i)
            text.append (symbols[i]).append ("\n");
        std::free (symbols);
        return text;
    }

    for (int i = 0; i < count; ++i)
    {
        char line[32];
        std::snprintf (line, sizeof (line), "%p\n", frames[i]);
        text += line;
    }
    return text;
}

bool CrashHandler::isCrashMessagePending (const KitPaths& paths)
{
    return pendingMarker (paths).existsAsFile();
}

void CrashHandler::showPendingCrashMessage (platform::IPresenter& presenter, const KitPaths& paths)
{
    if (! isCrashMessagePending (paths))
        return;
    pendingMarker (paths).deleteFile();
    const auto log = paths.getLogDirectory().getChildFile (crashLogName);
    mac_showCrashMessage (presenter, log.getFullPathName().toRawUTF8(), appInfo::getSupportEmail().toRawUTF8());
}

void mac_showCrashMessage (platform::IPresenter& presenter, const char* logFilePath, const char* supportEmail)
{
    const juce::String email = supportEmail != nullptr && *supportEmail != 0 ? juce::String (supportEmail) : appInfo::getSupportEmail();
    const juce::String path = logFilePath != nullptr ? juce::String (juce::CharPointer_UTF8 (logFilePath)) : juce::String();

    const auto details = juce::String ("To help us resolve this issue as quickly as possible, please click the Open Log File "
                                       "Location button and send the log (oxt_crash_log.txt) to %@.\n\nThanks for your help!")
                             .replace ("%@", email);
    platform::BoxRequest question;
    question.icon = platform::BoxIcon::question;
    question.title = "Oops! OXT encountered an error and needs to close.";
    question.message = details;
    question.buttons = { "Open Log File Location", "Close" };
    const int answer = presenter.ask (question);
    if (answer == 0 && path.isNotEmpty())
        platform::fileManager::revealInFileManager (juce::File (path));
}

//==============================================================================
juce::String Utils::shortenPath (juce::String path, int maxLength)
{
    if (path.isEmpty())
        return {};

    path = path.replaceCharacter ('\\', '/');
    if (path.length() <= maxLength)
        return path;

    const int keep = juce::jmax (0, maxLength - 3);
    juce::StringArray parts;
    parts.addTokens (path, "/", {});
    if (parts.size() > 1)
    {
        const auto joined = parts[0] + "/.../" + parts[parts.size() - 1];
        return joined.length() > maxLength ? path.substring (0, keep) + "..." : joined;
    }
    return path.substring (0, keep) + "...";
}
