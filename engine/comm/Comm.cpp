#include "engine/comm/Comm.h"

#include "engine/text/TextUtils.h"
#include "engine/comm/MailboxLines.h"
#include "engine/comm/web-socket/WebSocketManager.h"
#include "platform/ProcessProbe.h"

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

bool startsWithUtf16Mark (const juce::File& file)
{
    juce::FileInputStream in (file);
    if (! in.openedOk() || in.getTotalLength() < 2)
        return false;
    const auto a = (juce::uint8) in.readByte();
    const auto b = (juce::uint8) in.readByte();
    return (a == 0xff && b == 0xfe) || (a == 0xfe && b == 0xff);
}

// Appends one line to an outbox. A file the engine left in UTF-16 is
// rewritten whole as UTF-8, since UTF-8 bytes appended to it would be noise.
bool appendLine (const juce::File& file, const juce::String& line)
{
    if (startsWithUtf16Mark (file))
        return text::replaceFileWithText (file, text::readTextFile (file) + line + "\r\n");

    file.getParentDirectory().createDirectory();
    juce::FileOutputStream out (file);
    if (! out.openedOk())
        return false;
    out.writeText (line + "\r\n", false, false, nullptr);
    out.flush();
    return out.getStatus().wasOk();
}
} // namespace

Comm::Comm (LinkServices s, IProductMessageHandler& h)
    : services (std::move (s)),
      handler (h),
      webSocketManager (std::make_unique<WebSocketManager> (services.credentials, services.presenter, services.options))
{
    if (! services.mailboxFolder.isDirectory())
        services.mailboxFolder.createDirectory();

    if (auto loaded = text::readValueTreeFile (getFile (stateFile)); loaded.isValid())
        stateTree = loaded;
}

Comm::~Comm() = default;

juce::File Comm::getFile (const char* name) const
{
    return services.mailboxFolder.getChildFile (name);
}

//==============================================================================
void Comm::readCounters()
{
    currentMessageId = 0;
    lastReceived = 0;
    for (const auto& line : text::readLines (getFile (guestCommState)))
    {
        mailbox::readCounterLine (line, "currentMessageId", currentMessageId);
        mailbox::readCounterLine (line, "lastReceived", lastReceived);
    }
}

bool Comm::writeGuestCommState()
{
    const auto content = "currentMessageId=G" + juce::String (currentMessageId) + "\r\n"
                         + "lastReceived=H" + juce::String (lastReceived);

    // A lost write would make the engine plug-in skip or repeat ids later;
    // a busy disk or a virus scanner gets a second and third chance.
    for (int attempt = 0; attempt < 3; ++attempt)
    {
        if (text::replaceFileWithText (getFile (guestCommState), content))
            return true;
        juce::Thread::sleep (20);
    }
    return false;
}

void Comm::reportStateWriteFailure()
{
    services.presenter->alert (stateWriteFailedMessage);
}

//==============================================================================
int Comm::processHostOutbox()
{
    readCounters();
    stateWriteFailed = false;

    int count = 0;
    for (const auto& line : text::readLines (getFile (hostOutbox)))
    {
        if (line.isEmpty() || line[0] == 'x')
            continue;

        if (processHostMessageLine (line))
            ++count;
        if (stateWriteFailed)
            return count; // the taken id could not be recorded: stop before anything repeats
    }

    if (! writeGuestCommState())
        reportStateWriteFailure();
    housekeepGuestOutbox();
    return count;
}

bool Comm::processHostMessageLine (const juce::String& line)
{
    const auto parsed = mailbox::parseHostLine (line);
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

    juce::StringArray kept;
    bool keeping = false;
    for (const auto& line : text::readLines (getFile (guestOutbox)))
    {
        if (line.isEmpty())
            continue;

        if (! keeping)
        {
            const auto id = mailbox::guestLineId (line);
            keeping = id.has_value() && *id > engineTaken;
        }

        if (keeping)
            kept.add (line);
    }

    juce::String content;
    for (const auto& line : kept)
        content << line << "\r\n";
    text::replaceFileWithText (getFile (guestOutbox), content);
}

juce::String Comm::getGuestOutboxFileContents()
{
    return text::readTextFile (getFile (guestOutbox));
}

void Comm::setGuestOutboxFileContents (juce::StringRef contents)
{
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
    // At least one: with two instances the kit must not quit under a live host.
    return platform::countRunningApplications ("com.avid.sibelius") >= 1;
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
    text::writeValueTreeFile (getFile (stateFile), stateTree);
}
} // namespace comm
