#include "engine/comm/Comm.h"

#include "engine/text/TextUtils.h"
#include "engine/comm/MailboxLines.h"
#include "engine/comm/web-socket/WebSocketManager.h"
#include "engine/text/OutsideText.h"
#include "platform/ProcessProbe.h"
#include "platform/SafeFiles.h"

namespace comm
{
namespace
{
constexpr const char* hostOutbox = "hostOutbox.txt";
constexpr const char* guestOutbox = "guestOutbox.txt";
constexpr const char* guestCommState = "guestCommState.txt";
constexpr const char* hostCommState = "hostCommState.txt";
constexpr const char* hostVersion = "hostVersion.txt";
constexpr const char* stateFile = "Comm";

// Opened as every outside file is: a FIFO or a device at the outbox is
// refused at once (and the append after this refuses it too), never waited on.
bool startsWithUtf16Mark (const juce::File& file)
{
    const auto opened = platform::files::openRegularFile (file, { text::maxMailboxFileBytes });
    if (! opened || opened.get()->getTotalLength() < 2)
        return false;
    const auto& in = opened.get();
    const auto a = (juce::uint8) in->readByte();
    const auto b = (juce::uint8) in->readByte();
    return (a == 0xff && b == 0xfe) || (a == 0xfe && b == 0xff);
}

} // namespace

juce::String Comm::refusedHostLinesMessage (const juce::StringArray& lines)
{
    return "Quorvia Tools refused these lines from Sibelius, because their message id is beyond the 32-bit range:\n\n"
           + lines.joinIntoString ("\n");
}

juce::String Comm::replacedLinkMessage (const juce::File& file)
{
    return "A symbolic link stood where Quorvia Tools keeps " + file.getFullPathName()
           + ". The link was replaced by the kit's own file; what it pointed at was left untouched.";
}

void Comm::tell (const juce::String& message)
{
    tell (lang::Diagnostic::of (message));
}

void Comm::tell (const lang::Diagnostic& problem)
{
    if (services.onProblem)
        services.onProblem (problem);
}

// Appends one line to an outbox. A file the engine left in UTF-16 is
// rewritten whole as UTF-8, since UTF-8 bytes appended to it would be noise.
bool Comm::appendLine (const juce::File& file, const juce::String& line)
{
    if (startsWithUtf16Mark (file))
    {
        bool readable = true;
        const auto lines = readMailboxLines (file, readable);
        if (! readable)
            return false;
        return text::replaceFileWithText (file, lines.joinIntoString ("\r\n") + line + "\r\n").ok();
    }

    if (! mailboxFolderReady())
        return false;
    const auto bytes = text::toCrLfUtf8 (line + "\n");
    // The kit reads its outboxes within maxMailboxFileBytes, and could no
    // longer trim one past it: a line that would take it there is refused by
    // the limit's name, and the file stays as it was.
    if (const auto& bound = text::maxMailboxFileBytes; file.getSize() + (juce::int64) bytes.getSize() > bound.value)
    {
        tell (file.getFileName() + " " + bound.errorText ("would be larger than " + juce::String (bound.value) + " bytes") + ": a message to Sibelius was not sent.");
        return false;
    }
    bool replacedLink = false;
    const bool ok = platform::files::appendNoFollow (file, bytes.getData(), bytes.getSize(), replacedLink).ok();
    if (replacedLink)
        tell (replacedLinkMessage (file));
    return ok;
}

// The lines of a mailbox file; a file over its limit is told about and
// read as none, and `readable` says so, so that nobody rewrites it. A line
// that holds a NUL is told about and passed over, and the lines after it
// are taken as ever.
juce::StringArray Comm::readMailboxLines (const juce::File& file, bool& readable)
{
    const auto read = text::readTextLinesWithin (file, text::maxMailboxFileBytes);
    readable = read.ok();
    if (! readable)
    {
        tell (read.errorText());
        return {};
    }
    for (const auto number : read->linesWithNul)
    {
        lang::Diagnostic diagnostic;
        diagnostic.file = file.getFileName();
        diagnostic.object = "line " + juce::String (number);
        diagnostic.message = "passed over: it holds a NUL byte";
        tell (diagnostic);
    }
    return read->lines;
}

Comm::Comm (LinkServices s, IProductMessageHandler& h)
    : services (std::move (s)),
      handler (h),
      webSocketManager (std::make_unique<WebSocketManager> (services.credentials, services.onAlert, services.options))
{
    const auto state = text::readStateFile (getFile (stateFile));
    if (state->tree.isValid())
        stateTree = state->tree;
    else if (! state.getDiagnostics().empty())
        tell (text::stateFileMovedAsideMessage (state));
}

Comm::~Comm() = default;

bool Comm::mailboxFolderReady() const
{
    if (services.mailboxFolder.isDirectory())
        return true;
    return services.hostFolder.isDirectory() && services.mailboxFolder.createDirectory();
}

juce::File Comm::getFile (const char* name) const
{
    return services.mailboxFolder.getChildFile (name);
}

//==============================================================================
void Comm::readCounters()
{
    currentMessageId = 0;
    lastReceived = 0;
    const auto file = getFile (guestCommState);
    const auto read = text::readTextLinesWithin (file, text::maxStateFileBytes);
    if (! read.ok())
    {
        // The counters start again from none, and the next write replaces
        // the file: what it held is kept aside first, as any state file's.
        if (const auto aside = text::setStateFileAside (file, read.getDiagnostics().front()); aside->movedTo != juce::File())
            tell (text::stateFileMovedAsideMessage (aside));
        return;
    }
    for (const auto& line : read->lines)
    {
        mailbox::readCounterLine (line, "currentMessageId", currentMessageId);
        mailbox::readCounterLine (line, "lastReceived", lastReceived);
    }
}

bool Comm::writeGuestCommState()
{
    if (! mailboxFolderReady())
        return false;

    const auto content = "currentMessageId=G" + juce::String (currentMessageId) + "\r\n"
                         + "lastReceived=H" + juce::String (lastReceived);

    // A lost write would make the engine plug-in skip or repeat ids later.
    // This runs on the message thread, so a failed write is tried again at
    // once rather than after a pause; one that keeps failing is refused, and
    // the unread line waits for the next read of the outbox.
    for (int attempt = 0; attempt < 3; ++attempt)
    {
        const auto written = text::replaceFileWithText (getFile (guestCommState), content);
        if (written.ok())
            return true;
        lastStateWriteError = platform::files::systemWordsOf (written.errorText());
    }
    return false;
}

void Comm::reportStateWriteFailure()
{
    // The system's words after the sentence: a full disk and a folder the
    // user may not write call for different things.
    if (services.onAlert)
        services.onAlert (juce::String (stateWriteFailedMessage) + (lastStateWriteError.isNotEmpty() ? " (" + lastStateWriteError + ")" : juce::String()));
}

//==============================================================================
int Comm::processHostOutbox()
{
    if (! services.mailboxFolder.isDirectory())
        return 0; // the engine plug-in has written nothing, and there is nothing to record

    readCounters();
    stateWriteFailed = false;

    refusedHostLines.clear();

    int count = 0;
    bool readable = true;
    for (const auto& line : readMailboxLines (getFile (hostOutbox), readable))
    {
        if (line.isEmpty() || line[0] == 'x')
            continue;

        if (processHostMessageLine (line))
            ++count;
        if (stateWriteFailed)
            return count; // the taken id could not be recorded: stop before anything repeats
    }

    if (! refusedHostLines.isEmpty())
        tell (refusedHostLinesMessage (refusedHostLines));

    if (! writeGuestCommState())
        reportStateWriteFailure();
    housekeepGuestOutbox();
    return count;
}

bool Comm::processHostMessageLine (const juce::String& line)
{
    const auto read = mailbox::parseHostLine (line);
    if (! read.ok())
    {
        // A saturated id would block every later line for good.
        refusedHostLines.add (read.getDiagnostics().front().object);
        return false;
    }
    const auto& parsed = read.get();
    const int id = parsed.id;
    if (id <= lastReceived)
        return false;

    const auto previous = lastReceived;
    lastReceived = id;
    if (! writeGuestCommState())
    {
        // Dispatching now would dispatch the line again on the next read.
        lastReceived = previous;
        stateWriteFailed = true;
        reportStateWriteFailure();
        return false;
    }

    const int dot = parsed.type.indexOfChar ('.');
    if (dot >= 0)
        handler.processHostMessageStr (parsed.type.substring (0, dot), parsed.type.substring (dot + 1), parsed.payload);
    return true;
}

void Comm::sendMessage (juce::StringRef message)
{
    if (! mailboxFolderReady())
        return; // no Sibelius has ever run for this user to read it

    readCounters();
    ++currentMessageId;
    if (! writeGuestCommState())
    {
        // Appending now would give the engine plug-in an id it may already
        // have taken, and the message would be skipped without a word.
        reportStateWriteFailure();
        return;
    }

    appendLine (getFile (guestOutbox), "G" + juce::String (currentMessageId) + ":" + juce::String (message));

    if (! webSocketManager->isThreadRunning())
        webSocketManager->startThread();
    webSocketManager->sendInvokeMsg();

    housekeepGuestOutbox();
}

void Comm::housekeepGuestOutbox()
{
    // The first "lastReceived" line counts; without one the engine has taken nothing.
    int engineTaken = -1;
    for (const auto& line : text::readLines (getFile (hostCommState)))
    {
        if (line.startsWith ("lastReceived") && line.indexOfChar ('=') > 0)
        {
            mailbox::readCounterLine (line, "lastReceived", engineTaken);
            break;
        }
    }

    bool readable = true;
    const auto lines = readMailboxLines (getFile (guestOutbox), readable);
    if (! readable)
        return; // rewriting what could not be read would lose it

    juce::MemoryOutputStream content;
    bool keeping = false;
    for (const auto& line : lines)
    {
        if (line.isEmpty())
            continue;

        if (! keeping)
        {
            const auto id = mailbox::guestLineId (line);
            keeping = id.has_value() && *id > engineTaken;
        }

        if (keeping)
            content << line << "\r\n";
    }

    if (mailboxFolderReady())
        text::replaceFileWithText (getFile (guestOutbox), content.toUTF8());
}

juce::String Comm::getGuestOutboxFileContents()
{
    return text::readTextFile (getFile (guestOutbox));
}

void Comm::setGuestOutboxFileContents (juce::StringRef contents)
{
    if (mailboxFolderReady())
        text::replaceFileWithText (getFile (guestOutbox), juce::String (contents));
}

std::optional<int> Comm::readHostVersion() const
{
    const auto lines = text::readLines (getFile (hostVersion));
    if (lines.isEmpty())
        return std::nullopt;
    return text::readLenientInt (lines[0]);
}

bool Comm::isSibeliusAlive() const
{
    return platform::isSibeliusRunning (services.sibeliusRuns);
}

//==============================================================================
void Comm::invokeHostScriptPluginViaWebSocket (juce::String pluginName, juce::String methodName, juce::var arg,
                                               std::function<void (juce::var)> onResponse, bool withPressureLimit)
{
    if (withPressureLimit)
        webSocketManager->sendInvokePluginMsgWithPressureLimit (pluginName, methodName, arg, std::move (onResponse));
    else
        webSocketManager->sendInvokePluginMsg (pluginName, methodName, arg, std::move (onResponse), std::nullopt, std::nullopt, false);
}

void Comm::invokeHostScriptConnectionRequest (std::function<void (juce::var)> onResponse)
{
    webSocketManager->sendInvokePluginMsg ("KWE", "connectRequest", juce::var(), std::move (onResponse), std::nullopt, std::nullopt, false);
}

void Comm::purgePlaybackPendingResponses()
{
    webSocketManager->purgePlaybackPendingResponses();
}

void Comm::shutDown()
{
    webSocketManager->closeSession();
    if (mailboxFolderReady())
        text::writeValueTreeFile (getFile (stateFile), stateTree);
}
} // namespace comm
