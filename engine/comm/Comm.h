#pragma once

#include "engine/comm/IComm.h"
#include "engine/comm/LinkServices.h"

#include <juce_data_structures/juce_data_structures.h>

#include <functional>
#include <memory>
#include <optional>

namespace comm
{
class WebSocketManager;

/** The kit's end of the host link to Sibelius: the mailbox files in the kit
    temp folder, which the engine plug-in and the kit exchange, and the
    WebSocket invocations, to which it forwards every host action. Failures
    the user must hear of go to the alert callback it is handed. Message
    thread only. */
class Comm : public IComm
{
public:
    static inline const juce::Identifier stateType { "COMM_STATE" };
    static inline const juce::Identifier webSocketPort { "webSocketPort" };

    Comm (LinkServices services, IProductMessageHandler& handler);
    ~Comm() override;

    //==============================================================================
    int processHostOutbox() override;
    juce::String getGuestOutboxFileContents() override;
    void setGuestOutboxFileContents (juce::StringRef contents) override;

    /** Dispatches one host line; true when it was new. */
    bool processHostMessageLine (const juce::String& line);

    /** Appends one guest line and asks the engine plug-in to read the outbox. */
    void sendMessage (juce::StringRef message);

    /** Drops the guest lines that the engine plug-in has taken. */
    void housekeepGuestOutbox();

    /** Sibelius's version number as the mailbox holds it; none when the
        engine plug-in has not written it. */
    std::optional<int> readHostVersion() const;

    /** True when Sibelius runs (one or more of its processes), as the kit's
        services answer it (LinkServices::sibeliusRuns). */
    bool isSibeliusAlive() const;

    /** Forwards one host action to the WebSocket link. */
    void invokeHostScriptPluginViaWebSocket (juce::String pluginName, juce::String methodName, juce::var arg,
                                             std::function<void (juce::var)> onResponse, bool withPressureLimit);

    /** Asks the engine plug-in whether the link works ("connectRequest"). */
    void invokeHostScriptConnectionRequest (std::function<void (juce::var)> onResponse);

    void purgePlaybackPendingResponses();

    /** Closes the WebSocket session (waiting for it) and writes the mailbox state. */
    void shutDown();

    juce::ValueTree getStateTree() const { return stateTree; }

    /** The message shown when the mailbox state cannot be written. */
    static constexpr const char* stateWriteFailedMessage =
        "Quorvia Tools could not write its mailbox state file, so messages to and from Sibelius could be lost. "
        "Please check that the Quorvia Tools plug-ins folder is writable, then try again.";

    /** The message shown when host lines were refused; `lines` lists them. */
    static juce::String refusedHostLinesMessage (const juce::StringArray& lines);

    /** The message shown when the kit replaced a symbolic link that stood
        where it keeps a mailbox file. */
    static juce::String replacedLinkMessage (const juce::File& file);

private:
    juce::File getFile (const char* name) const;
    bool appendLine (const juce::File& file, const juce::String& line);
    bool mailboxFolderReady() const;
    juce::StringArray readMailboxLines (const juce::File& file, bool& readable);
    void tell (const juce::String& message);
    void tell (const lang::Diagnostic& problem);
    void readCounters();
    bool writeGuestCommState();
    void reportStateWriteFailure();
    juce::String lastStateWriteError; // the system's words of the last failed write of the state

    LinkServices services;
    IProductMessageHandler& handler;
    std::unique_ptr<WebSocketManager> webSocketManager;
    juce::int32 currentMessageId = 0;
    juce::int32 lastReceived = 0;
    bool stateWriteFailed = false;
    juce::StringArray refusedHostLines;
    juce::ValueTree stateTree { stateType };
};
} // namespace comm
