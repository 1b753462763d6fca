#include "platform/FatalSignals.h"

#include "lang/Limit.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <execinfo.h>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace platform::fatalSignals
{
namespace
{
constexpr int handledSignals[] = { SIGSEGV, SIGABRT, SIGILL, SIGFPE };
constexpr lang::Limit<int> maxFrames { "maxBacktraceFrames", 100 };
constexpr size_t pathCapacity = 4096;
constexpr lang::Limit<int> maxFolderDepth { "maxLogFolderDepth", 64 };

// Everything the handler needs, prepared while the process is still sound:
// no allocation, locale or formatting happens inside the handler.
struct Prepared
{
    char title[pathCapacity] {};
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

void prepare (const juce::File& log, const juce::File& marker, const juce::String& title)
{
    const auto folder = log.getParentDirectory();
    copyPath (prepared.logPath, log.getFullPathName());
    copyPath (prepared.pendingPath, marker.getFullPathName());
    copyPath (prepared.title, title + "\r\nsignal: ");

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
    handle (signal);
}

} // namespace

void install (const juce::File& log, const juce::File& marker, const juce::String& title)
{
    prepare (log, marker, title);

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
}

// Opens a file of the kit's log folder for writing without ever following
// a link there: a link is removed first (unlink is safe in a handler).
int openNoFollow (const char* path)
{
    const int flags = O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK;
    int fd = ::open (path, flags, 0644);
    if (fd < 0 && errno == ELOOP && ::unlink (path) == 0)
        fd = ::open (path, flags | O_EXCL, 0644);
    return fd;
}

void handle (int signal)
{
    // A fault inside the handler ends the process at once.
    if (handling != 0)
        ::_Exit (1);
    handling = 1;

    for (int i = 0; i < prepared.numFolders; ++i)
        ::mkdir (prepared.folders[i], 0755);

    const int fd = prepared.logPath[0] != 0 ? openNoFollow (prepared.logPath) : -1;
    if (fd >= 0)
    {
        put (fd, prepared.title);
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
        if (const int marker = openNoFollow (prepared.pendingPath); marker >= 0)
            ::close (marker);

    ::_Exit (1);
}

std::string stackTrace()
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
} // namespace platform::fatalSignals
