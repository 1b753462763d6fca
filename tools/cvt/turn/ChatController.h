#pragma once

#include "engine/action/IProductActionSender.h"
#include "lang/Limit.h"
#include "platform/Clock.h"
#include "tools/cvt/chat/FeedbackDraft.h"
#include "tools/cvt/chat/HostActions.h"
#include "tools/cvt/model/Preferences.h"
#include "tools/cvt/model/State.h"
#include "tools/cvt/service/AccountClient.h"
#include "tools/cvt/service/OpenAiClient.h"
#include "tools/cvt/service/TurnLogger.h"

#include <juce_events/juce_events.h>

namespace cvt
{
/** The engine of the assistant's chat: one typed line becomes a turn that
    asks the host for the score context, sends the conversation to the
    service and shows the answer. Everything the user sees goes through the
    state tree. Message thread only. */
class ChatController
{
public:
    /** What the tool hands in and tests replace: the host time-out's length
        and the clock it runs on, the service request's time-out and the
        usage log's clock. Empty means the system's clock, and the usage log
        then reads the calendar of `timers`. */
    struct Options
    {
        int hostTimeoutMs = 15000;
        int serviceTimeoutMs = CvtHttp::chatTimeoutMs;
        std::shared_ptr<platform::Clock> timers;
        TurnLogger::Clock clock;
    };

    /** usageLog: the usage log and the rejection counts the tool keeps. */
    ChatController (State state, Preferences preferences, AccountClient& accountClient, IProductActionSender& actionSender, UsageLogFiles usageLog);
    ChatController (State state, Preferences preferences, AccountClient& accountClient, IProductActionSender& actionSender, UsageLogFiles usageLog, Options options);
    ~ChatController();

    void send (juce::String line);
    void confirmPending();
    void cancelPending();

    void undo();
    void clearChat();
    /** Called each time the chat window opens. */
    void showWelcomeIfSignedOut();
    void addWelcome();
    FeedbackDraft getFeedbackDraft() const;
    void submitFeedback (FeedbackDraft draft, juce::String whatShouldHaveHappened, bool includeTechnicalDetails, bool anonymous, std::function<void (bool ok, juce::String message)> done);

    /** The feedback report's details fitted to the upload's limit: void when
        even the trimmed record is too large. */
    static juce::var fitDetails (const juce::var& details);
    static constexpr lang::Limit<int> maxDetailsBytes { "maxDetailsBytes", 20000 };

    /** The conversation resent with every turn, oldest first. */
    const juce::Array<juce::var>& getHistory() const { return history; }
    int getReadStepCount() const { return readStepCount; }
    TurnLogger& getTurnLogger() { return turnLogger; }

    static constexpr lang::Limit<int> maxHistory { "maxHistory", 12 };
    /** Read steps a turn may use (tips included) before the model is told to answer. */
    static constexpr lang::Limit<int> maxReadSteps { "maxReadSteps", 5 };
    /** Invalid scripts or command lists a turn may send back to the model. */
    static constexpr lang::Limit<int> maxValidationRetries { "maxValidationRetries", 2 };
    /** Longer tool results are cut before they go back to the model. */
    static constexpr lang::Limit<int> maxToolResultChars { "maxToolResultChars", 30000 };
    static bool isCancelWord (const juce::String& line);
    static bool isConfirmWord (const juce::String& line);
    static bool usesJargon (const juce::String& text);
    static juce::String hostTimeoutText();

    /** What a service error code shows: its sentence and the buttons under
        it; a code the table does not know shows the service's own text. */
    struct ServiceErrorText
    {
        juce::String text;
        juce::StringArray actions;
    };
    static ServiceErrorText serviceErrorText (const juce::String& code, const juce::String& fallback);

private:
    /** The host did not answer in time: the time-out's end. */
    void hostTimedOut();

    bool hasConnection() const;
    void sendToHost (WebSocketAction& action, juce::var arg, std::function<void (ChatController&, juce::var)> handler);
    void onScoreContext (const juce::var& reply);
    void buildMessages();
    void appendTechniquePrefetch();
    void requestAi();
    OpenAiConnection makeConnection() const;
    void onAiReply (const OpenAiReply& reply);
    void onToolCall (const OpenAiReply& reply);
    void handleReadTool (const OpenAiReply& reply);
    void handleRunScript (const OpenAiReply& reply);
    void handleCommands (const OpenAiReply& reply);
    bool retryAfterValidationError (const OpenAiReply& reply, const juce::String& error);
    void appendToolResult (const OpenAiReply& reply, juce::String result);
    void sendScript (juce::var payload, juce::String summary, bool dryRun);
    void onScriptResponse (juce::var reply, juce::var payload, juce::String summary, bool dryRun);
    juce::var runLocalCommands (juce::var commands);
    juce::String describeCommands (juce::var commands) const;
    void execute (juce::var commands, juce::String summary);
    void onExecuteResponse (juce::var reply, juce::String summary);
    void finishWithProxyError (const OpenAiReply& reply);
    void setContextFrom (const juce::var& context);
    void failValidation (const juce::String& error);
    void finishWithError (const juce::String& text, const juce::StringArray& actions = {});
    void setIdle();
    void onUndoReply (const juce::var& reply);
    void addToHistory (const juce::String& role, const juce::String& content);
    juce::String lastHistoryUserText() const;
    void addReadStepFromTip (const juce::String& tool, juce::var args, const juce::String& tip);

    State state;
    Preferences preferences;
    AccountClient& accountClient;
    IProductActionSender& actionSender;
    OpenAiClient chatClient;
    TurnLogger turnLogger;
    NamedAction scoreContextAction = actionGetScoreContext();
    ActionExecuteCommands executeCommandsAction;
    NamedAction readScoreAction = actionReadScore();
    NamedAction undoAction = actionUndo();
    NamedAction runScriptAction = actionRunScript();
    juce::var scoreContext;
    juce::var pendingCommands;
    juce::var pendingScript;
    juce::String pendingSummary;
    juce::String requestText;
    juce::Array<juce::var> history;
    juce::Array<juce::var> turnMessages;
    int validationRetryCount = 0;
    int readStepCount = 0;
    int hostRequestSerial = 0;
    bool waitingForHost = false;
    Options options;
    platform::Ticker hostTimer;

    JUCE_DECLARE_WEAK_REFERENCEABLE (ChatController)
    JUCE_DECLARE_NON_COPYABLE (ChatController)
};
} // namespace cvt
