/*
 * Takes a typed line through to an answer or a score edit. send() fetches the score context from
 * the host, buildMessages() packs it with the history, and requestAi() and onAiReply() then loop
 * over tool calls, with read results and validation errors appended to turnMessages before the
 * service is asked again. The loop ends in a plain answer, an error, a proposal waiting for
 * confirmation, or an edit run by the host. Host and service answer through callbacks, so the busy
 * flag keeps a second request out meanwhile, and weak references cover a controller destroyed
 * before the answer arrives.
 */
#include "tools/cvt/turn/ChatController.h"

#include "tools/cvt/catalog/ObjectCatalog.h"
#include "tools/cvt/chat/ScriptRejectionLog.h"
#include "tools/cvt/chat/ScriptTool.h"
#include "tools/cvt/contract/CommandSchema.h"
#include "tools/cvt/contract/ReadTools.h"
#include "tools/cvt/model/ChatMessage.h"
#include "tools/cvt/model/PayloadKeys.h"
#include "tools/cvt/selfcheck/PipelineSelfCheck.h"

namespace cvt
{
namespace
{
// The answers a waiting proposal understands, matched against the whole
// lower-cased line.
const char* const cancelWords[] = { "cancel", "no", "stop", "never mind", "nevermind", "non", "nein", "hayir", "hayır" };
// The whole line has to match: "yes please" is not in the list, so send() drops the proposal and
// treats the line as a new request.
const char* const confirmWords[] = { "yes", "ok", "okay", "go", "do it", "execute", "si", "sí", "oui", "ja", "evet" };

// Words of the catalogue's inner vocabulary that should not reach a user.
const char* const jargonWords[] = {
    "staffNum", "instrumentTopStaffNum", "barNumbering", "selectPassage", "runSibeliusCommand", "fullInstrumentName", "staffList",
    "barlineGroups", "setBarlineGroup", "betweenStaves", "moveInstrument", "otherStaffNum", "setObjectProperty", "getObjectProperty",
    "describeObject", "lookupVocabulary", "lookupKnowledge", "findCommand", "findTechnique", "StaffSize", "SpacesBetweenStaves",
    "runScript", "Orvex", "routine", "forEach", "foreach", "setProp", "getProp", "callMethod", "NoteRest", "nthStaff", "nthBar",
    "nthBarObject", "BarObject", "notesInBar"
};

const char* const chatPath = "/api/cvt/chat";
const char* const emptyAnswerText = "I'm not sure what to do with that.";
const char* const noContextText = "Could not read the score from Sibelius.";
const char* const undoneText = "Undid the last change.";
const char* const signedOutText = "You've been signed out. Sign in to continue.";
const char* const invalidToolCallText = "The AI returned an invalid tool call.";
const char* const tooManyStepsText = "The assistant needed too many steps. Try a more specific request.";
// Read by the model as a tool result, not shown to the user. One more read call after it ends the
// turn with tooManyStepsText.
const char* const readLimitText = "Read limit reached. Answer now with what you already know, or call execute_score_commands.";
const char* const truncatedText = "\n[Result truncated. Ask for fewer staves or bars at a time.]";
const char* const notedText = "Noted for improvement.";
const char* const noResultText = "Sibelius did not report any result.";
const char* const proposalEnd = "\nPress Enter or Execute to apply, or Cancel.";

// The usage log's times: the calendar of the clock the timers run on.
TurnLogger::Clock usageLogClock (std::shared_ptr<platform::Clock> timers)
{
    // Without timers the log falls back to the system clock. The lambda holds its own shared
    // pointer, so the clock stays alive for as long as the logger can ask it for the time.
    if (timers == nullptr)
        timers = platform::systemClock();
    return [timers] { return juce::Time (timers->wallClockMs()); };
}

// The log's reason for a run that executed no statement.
const char* const ranNothingText = "the script ran no statement";

// What the model is told after an invalid script or command list, after
// "Validation failed: <error>" and the score's bar count.
const char* const retryAdvice[] = {
    " Nothing was changed. Fix the Orvex source and call runScript again.",
    " Syntax and catalog errors cite Orvex: line N.",
    " Prefer findTechnique with the user's request words first (or copy a Matching technique recipes fence already in the request tip). "
    "Then describeObject, lookupVocabulary, lookupKnowledge, or findCommand if needed -- do not invent Score/Staff move APIs or other names.",
    " For Score, one group slice is partial: check the describeObject index, omit group, or try bars/instruments before telling the user Sibelius cannot do it.",
    " Function parameters may omit a type when every call passes the same type. Do not put a return type on the header.",
    " Empty [] and null may omit a type when a later push or assignment shows it. If the error shows a line to write, write that line.",
    " return is only inside a function. Tell the user with print.",
    " Ask the user a short question only if their intent is genuinely unclear."
};

// The service's own error codes: the sentence shown and the button under it.
struct ServiceError
{
    const char* code;
    const char* text;
    // An empty string, not null, stands for no button, since serviceErrorText() reads the first
    // character without a null check.
    const char* action;
};
// A code missing from this table is no failure in itself: serviceErrorText() then shows the
// caller's fallback text without a button.
const ServiceError serviceErrors[] = {
    { "signed_out", "You've been signed out.", "signIn" },
    { "too_large", "This request is too large. Try a smaller passage.", "" },
    { "upgrade_required", "Please update Quorvia Tools.", "update" },
    { "rate_limited", "Too many requests, wait a moment.", "" },
    { "ai_unavailable", "The AI service didn't answer. Try again.", "" },
    { "ai_busy", "The AI service is busy. Try again in a moment.", "" },
    { "unavailable", "Corvent Assistant is temporarily unavailable.", "" },
    { "not_configured", "Corvent Assistant is temporarily unavailable.", "" },
};

// Closing punctuation and spaces go before the match, so "Do it !" becomes "do it". Punctuation at
// the start or inside the line stays and prevents a match.
juce::String answerWord (const juce::String& line)
{
    return line.toLowerCase().trimCharactersAtEnd (".!?,;: ").trim();
}

// The lists hold non-ASCII entries such as "sí", so each entry is decoded as UTF-8 before
// comparing; the plain juce::String constructor expects ASCII. N is deduced from the array, so
// adding a word needs no count to be updated.
template <size_t N>
bool isOneOf (const juce::String& word, const char* const (&list)[N])
{
    for (const auto* entry : list)
        if (word == juce::String::fromUTF8 (entry))
            return true;
    return false;
}

// The returned var owns the object by reference count, and copies of the var share it: changing a
// property through one copy shows in the others. appendTechniquePrefetch() relies on this.
juce::var message (const juce::String& role, const juce::String& content)
{
    auto* o = new juce::DynamicObject();
    o->setProperty (keys::role, role);
    o->setProperty (keys::content, content);
    return juce::var (o);
}

// Builds log arguments for a lookup the controller made by itself. The prefetch mark tells such a
// step from one the model asked for, and the optional keys are left out rather than written empty.
juce::var prefetchArgs (const juce::String& line, const juce::String& name = {}, bool fromPreviousUser = false)
{
    auto* o = new juce::DynamicObject();
    if (name.isNotEmpty())
        o->setProperty (keys::name, name);
    o->setProperty (keys::query, line);
    o->setProperty (keys::prefetch, true);
    if (fromPreviousUser)
        o->setProperty (keys::fromPreviousUser, true);
    return juce::var (o);
}
} // namespace

bool ChatController::isCancelWord (const juce::String& line) { return isOneOf (answerWord (line), cancelWords); }
bool ChatController::isConfirmWord (const juce::String& line) { return isOneOf (answerWord (line), confirmWords); }

// A case-sensitive search for parts of words, so "routines" counts because it contains "routine".
// A hit only sets a flag in the usage log; the text is still shown unchanged.
bool ChatController::usesJargon (const juce::String& text)
{
    for (const auto* word : jargonWords)
        if (text.contains (word))
            return true;
    return false;
}

// For example, "signed_out" yields its sentence and the signIn action, "rate_limited" yields a
// sentence and an empty action list, and an unknown code yields the fallback with no action.
ChatController::ServiceErrorText ChatController::serviceErrorText (const juce::String& code, const juce::String& fallback)
{
    for (const auto& e : serviceErrors)
        if (code == e.code)
            return { e.text, *e.action != 0 ? juce::StringArray { e.action } : juce::StringArray() };
    return { fallback, {} };
}

juce::String ChatController::hostTimeoutText()
{
    return juce::String ("Sibelius did not respond. Make sure a score is open and the ") + "Corvent Assistant" + " plug-in is installed.";
}

ChatController::ChatController (State stateTree, Preferences prefs, AccountClient& account, IProductActionSender& sender, UsageLogFiles usageLog)
    : ChatController (std::move (stateTree), std::move (prefs), account, sender, std::move (usageLog), Options())
{
}

// Members are initialised in the order the class declares them, and this list depends on it: the
// logger reads preferences after prefs has moved into it and opts before it moves into options,
// while hostTimer reads options.timers. Reordering the members could hand one of them an empty
// value. An explicit opts.clock wins over the timers' clock for the log's times.
ChatController::ChatController (State stateTree, Preferences prefs, AccountClient& account, IProductActionSender& sender, UsageLogFiles usageLog, Options opts)
    : state (std::move (stateTree)),
      preferences (std::move (prefs)),
      accountClient (account),
      actionSender (sender),
      turnLogger (std::move (usageLog), preferences,
                  [] (const text::KeptFile& counts, const juce::String& category, const juce::String& construct, bool enabled)
                  { ScriptRejectionLog::record (counts, { category, construct }, enabled); },
                  opts.clock ? opts.clock : usageLogClock (opts.timers)),
      options (std::move (opts)),
      hostTimer ([this] { hostTimedOut(); }, options.timers)
{
}

// Host and service requests may still be under way here. Clearing the master reference turns the
// weak references in their callbacks null, so a late answer finds no controller and returns.
ChatController::~ChatController()
{
    hostTimer.stopTimer();
    masterReference.clear();
}

// A token made of spaces counts as none. makeConnection() trims in the same way, so the token
// tested here is the token sent.
bool ChatController::hasConnection() const { return preferences.getDeviceToken().trim().isNotEmpty(); }

void ChatController::send (juce::String line)
{
    line = line.trim();
    if (line.isEmpty() || state.isBusy())
        return;
    if (state.isAwaitingConfirmation())
    {
        if (isCancelWord (line))
        {
            state.addMessage ("user", line);
            cancelPending();
            return;
        }
        // requestText is left alone on this path, so the result enters the history beside the
        // request that led to the proposal and not beside "yes".
        if (isConfirmWord (line))
        {
            state.addMessage ("user", line);
            confirmPending();
            return;
        }
        // Any other line gives up the proposal and then starts a turn of its own. This has to come
        // before requestText is replaced, because cancelPending() writes the old request into the
        // history.
        cancelPending();
    }
    state.addMessage ("user", line);
    requestText = line;
    if (! hasConnection())
    {
        addWelcome(); // no turn begins
        return;
    }
    // Both counters limit a single turn, so they restart with each request; otherwise a long chat
    // would run out of reads and retries.
    validationRetryCount = 0;
    readStepCount = 0;
    turnLogger.beginTurn ("proxy", CommandSchema::getPromptVersion(), requestText);
    // Busy is raised before the request leaves. Raised afterwards, it could overwrite the idle
    // state set by a failure that was reported during the call, and the chat would stay locked.
    state.setBusy (true);
    sendToHost (scoreContextAction, juce::var(), [] (ChatController& c, juce::var reply) { c.onScoreContext (reply); });
}

// Sends one request to the host and runs the handler at most once. Each request takes the next
// serial and its callback keeps that number: if request 4 times out and request 5 is waiting, the
// callback made for 4 compares 4 with 5 and drops its reply, although waitingForHost is true
// again.
void ChatController::sendToHost (WebSocketAction& action, juce::var arg, std::function<void (ChatController&, juce::var)> handler)
{
    // The flag, timer and serial are set before sendAction(), so even a reply that arrives during
    // that call is recognised.
    waitingForHost = true;
    hostTimer.startTimer (options.hostTimeoutMs);
    const auto serial = ++hostRequestSerial;
    juce::WeakReference<ChatController> self (this);
    action.setArg (arg);
    action.setOnResponse ([self, serial, handler] (juce::var reply)
                          {
                              auto* c = self.get();
                              // A late reply after a time-out, or one for a superseded request.
                              if (c == nullptr || ! c->waitingForHost || serial != c->hostRequestSerial)
                                  return;
                              // Cleared before the handler runs, because the handler may lead to
                              // another sendToHost(). Clearing afterwards would wipe the flag and
                              // stop the timer of that newer request.
                              c->waitingForHost = false;
                              c->hostTimer.stopTimer();
                              handler (*c, reply);
                          });
    actionSender.sendAction (action, false);
}

void ChatController::hostTimedOut()
{
    hostTimer.stopTimer();
    // A time-out that fires after the reply was taken must not end a turn that has already moved
    // on.
    if (! waitingForHost)
        return;
    waitingForHost = false;
    finishWithError (hostTimeoutText());
}

void ChatController::onScoreContext (const juce::var& reply)
{
    // A reply without a success field converts to false and ends the turn, so the service is not
    // asked without a score context.
    if (! (bool) reply[keys::success])
    {
        const auto error = reply[keys::error].toString();
        finishWithError (error.isNotEmpty() ? error : juce::String (noContextText));
        return;
    }
    setContextFrom (reply);
    turnLogger.setContext (TurnLogger::summariseContext (scoreContext));
    buildMessages();
    // Must follow buildMessages(), since the tips are added to the user message that it puts last.
    appendTechniquePrefetch();
    requestAi();
}

// Starts the list afresh for each turn: system prompt, earlier turns, then the current request.
// The history holds only plain user and assistant texts, so tool calls and their results from
// earlier turns are not sent again. The current request is not in the history yet, as it is added
// when the turn ends, and so it appears once.
void ChatController::buildMessages()
{
    turnMessages.clear();
    turnMessages.add (message ("system", CommandSchema::getSystemPrompt()));
    turnMessages.addArray (history);
    const auto context = juce::JSON::toString (CommandSchema::getContextForModel (scoreContext), true, 15);
    turnMessages.add (message ("user", "Score context:\n" + context + "\n\nRequest: " + requestText));
}

// A tip given in advance counts as a read step. If the concept and technique lookups both gave a
// tip, the turn starts with readStepCount at 2 and the model has two reads fewer before the limit.
void ChatController::addReadStepFromTip (const juce::String& tool, juce::var args, const juce::String& tip)
{
    if (tip.isEmpty())
        return;
    turnLogger.addReadStep (tool, args, tip.length(), {});
    ++readStepCount;
}

// Looks up hints in the catalogue before the first service call and appends them to the user
// message, which can spare the model a tool call. The three direct lookups come first; only when
// all of them are empty is the previous request brought in.
void ChatController::appendTechniquePrefetch()
{
    const auto query = requestText.toStdString();
    const auto conceptResult = ObjectCatalog::findConcept (query);
    const auto conceptTip = juce::String::fromUTF8 (ObjectCatalog::formatConceptPrefetchTipFromResult (conceptResult).c_str());
    auto technique = ObjectCatalog::findTechnique (query);
    // With a concept tip present, one technique card is enough: of 4 cards, removeRange (1, 3)
    // leaves the first. The pointer leads into technique itself, so the technique tip and the
    // ensemble lookup below both see the shortened list.
    if (conceptTip.isNotEmpty())
        if (auto* cards = technique[keys::techniques].getArray(); cards != nullptr && cards->size() > 1)
            cards->removeRange (1, cards->size() - 1);
    const auto techniqueTip = juce::String::fromUTF8 (ObjectCatalog::formatTechniquePrefetchTipFromResult (technique).c_str());
    const auto ensemble = ObjectCatalog::prefetchEnsembleKnowledge (query, technique);
    const auto ensembleTip = juce::String::fromUTF8 (ObjectCatalog::formatEnsembleKnowledgePrefetchTip (ensemble).c_str());

    auto tip = conceptTip + techniqueTip + ensembleTip;
    // At this point the last user text in the history belongs to the previous request, since the
    // current one has not been added, so a short follow-up can still be understood through what
    // was asked before.
    const bool fromPrevious = tip.isEmpty();
    if (fromPrevious)
        tip = juce::String::fromUTF8 (ObjectCatalog::formatTeachingPrefetchTipWithHistory (query, lastHistoryUserText().toStdString()).c_str());
    // The tip may only extend a user message; attached to the system prompt or an earlier answer
    // it would be read as something else.
    if (tip.isEmpty() || turnMessages.isEmpty() || turnMessages.getLast()[keys::role].toString() != "user")
        return;
    // The object is shared by reference, so setting its content changes the message inside
    // turnMessages without putting it back.
    if (auto* last = turnMessages.getLast().getDynamicObject())
        last->setProperty (keys::content, last->getProperty (keys::content).toString() + tip);

    // The fallback is one combined tip, so it is logged as a single step carrying the
    // fromPreviousUser mark and costs one read.
    if (fromPrevious)
    {
        addReadStepFromTip ("findTechnique", prefetchArgs (requestText, {}, true), tip);
        return;
    }
    addReadStepFromTip ("findConcept", prefetchArgs (requestText), conceptTip);
    addReadStepFromTip ("findTechnique", prefetchArgs (requestText), techniqueTip);
    addReadStepFromTip ("lookupKnowledge", prefetchArgs (requestText, "ensembles"), ensembleTip);
}

// Put together again for each service call, so a device token changed in the preferences during a
// turn is used from the next call on. The turn id is the logger's, which lets the calls of one
// turn carry the same id.
OpenAiConnection ChatController::makeConnection() const
{
    OpenAiConnection connection;
    connection.url = accountClient.getEndpoint().urlFor (chatPath);
    connection.loopbackStandIn = accountClient.getEndpoint().loopbackStandIn;
    connection.deviceToken = preferences.getDeviceToken().trim();
    connection.turnId = turnLogger.getCurrentTurnId();
    connection.timeoutMs = options.serviceTimeoutMs;
    return connection;
}

// The entire message list goes out on each call, so a tool result must be appended before this is
// called or the model would not see it. If the definitions are not an array, the request goes out
// with no tools.
void ChatController::requestAi()
{
    juce::Array<juce::var> tools;
    const auto definitions = CommandSchema::getToolDefinitions();
    if (auto* list = definitions.getArray())
        tools = *list;
    juce::WeakReference<ChatController> self (this);
    chatClient.request (makeConnection(), juce::var (turnMessages), tools, [self] (OpenAiReply reply)
                        {
                            if (auto* c = self.get())
                                c->onAiReply (reply);
                        });
}

void ChatController::onAiReply (const OpenAiReply& reply)
{
    // Handed over before the error check, so the usage of a failed reply is passed on as well. A
    // turn with two read calls and a final answer passes usage three times.
    turnLogger.addUsage (reply.promptTokens, reply.cachedTokens, reply.completionTokens);
    accountClient.applyUrls (reply.urls);
    if (! reply.result.ok())
    {
        // An error code means the service named the problem itself and has a table of sentences;
        // without one, the result's own error text is shown.
        if (reply.errorCode.isNotEmpty())
            finishWithProxyError (reply);
        else
            finishWithError (reply.result.errorText());
        return;
    }
    if (reply.hasToolCall)
    {
        onToolCall (reply);
        return;
    }
    const auto text = reply.content.isNotEmpty() ? reply.content : juce::String (emptyAnswerText);
    if (usesJargon (text))
        turnLogger.setFlag ("jargon");
    addToHistory ("user", requestText);
    addToHistory ("assistant", text);
    turnLogger.finishTurn ("text", text, {});
    state.addMessage ("assistant", text);
    setIdle();
}

// All changes to scoreContext go through here, so the code that reads it can count on
// prepareContext() having run. Assigning the member directly would skip that step.
void ChatController::setContextFrom (const juce::var& context)
{
    scoreContext = context;
    CommandSchema::prepareContext (scoreContext);
}

// Any name other than the two editing tools goes to handleReadTool(), which also answers names it
// does not know, so an invented tool name leads to an error for the model and not to the end of
// the turn.
void ChatController::onToolCall (const OpenAiReply& reply)
{
    if (reply.toolName == "runScript")
        handleRunScript (reply);
    else if (reply.toolName == "execute_score_commands")
        handleCommands (reply);
    else
        handleReadTool (reply);
}

// The chat format needs the assistant's call before its result, tied together by the call id, so
// both are added here as a pair. A result added without its call would break the conversation sent
// next.
void ChatController::appendToolResult (const OpenAiReply& reply, juce::String result)
{
    // The limit counts characters, and the notice comes on top: a cut result is maxToolResultChars
    // long plus the notice.
    if (result.length() > maxToolResultChars)
        result = result.substring (0, maxToolResultChars) + truncatedText;
    turnMessages.add (reply.assistantMessage);
    auto* o = new juce::DynamicObject();
    o->setProperty (keys::role, "tool");
    o->setProperty (keys::tool_call_id, reply.toolCallId);
    o->setProperty (keys::content, result);
    turnMessages.add (juce::var (o));
}

// Runs one read for the model and asks the service again with the result. Mistakes by the model,
// such as an unknown tool or bad arguments, are returned to it as text to correct; a missing call
// id or too many steps ends the turn.
void ChatController::handleReadTool (const OpenAiReply& reply)
{
    if (reply.toolCallId.isEmpty())
    {
        finishWithError (invalidToolCallText);
        return;
    }
    // With a limit of 8, for example, reads 1 to 8 run, the ninth call gets the read-limit text
    // and moves the count to 9, and a tenth ends the turn here. Prefetched tips have already used
    // some of the 8.
    if (readStepCount > maxReadSteps)
    {
        finishWithError (tooManyStepsText);
        return;
    }
    if (readStepCount == maxReadSteps)
    {
        ++readStepCount; // the next read call ends the turn
        appendToolResult (reply, readLimitText);
        requestAi();
        return;
    }
    // Counted before the tool is looked up, so unknown names and bad arguments use up steps as
    // well and a model repeating the same mistake still reaches the limit.
    ++readStepCount;

    const auto* spec = ReadTools::find (reply.toolName);
    if (spec == nullptr)
    {
        turnLogger.addReadStep (reply.toolName, reply.toolArguments, 0, "unknown tool");
        appendToolResult (reply, "Error: unknown tool \"" + reply.toolName + "\".");
        requestAi();
        return;
    }
    if (spec->local)
    {
        const auto result = ReadTools::runLocal (reply.toolName, reply.toolArguments, runPipelineSelfCheck);
        turnLogger.addReadStep (reply.toolName, reply.toolArguments, result.length(), {});
        appendToolResult (reply, result);
        requestAi();
        return;
    }
    const auto request = ReadTools::prepareHostRequest (reply.toolName, reply.toolArguments, scoreContext);
    if (! request.ok())
    {
        const auto error = request.errorText();
        turnLogger.addReadStep (reply.toolName, reply.toolArguments, 0, error);
        appendToolResult (reply, "Invalid arguments: " + error + ". Fix them and call the tool again.");
        requestAi();
        return;
    }
    // The tool reply is captured by value because the caller's reference is gone when the host
    // answers. A host reply, even one reporting an error, is formatted for the model and the turn
    // goes on; a time-out ends it.
    sendToHost (readScoreAction, request.get(), [reply] (ChatController& c, juce::var hostReply)
                {
                    const auto result = ReadTools::formatHostResult (reply.toolName, reply.toolArguments, hostReply, c.scoreContext);
                    c.turnLogger.addReadStep (reply.toolName, reply.toolArguments, result.length(), {});
                    c.appendToolResult (reply, result);
                    c.requestAi();
                });
}

// Returns true when the model has been asked again, so the caller must stop there; on false the
// caller has to end the turn itself or the chat stays busy. Scripts and command lists share one
// retry count per turn. An empty call id rules out a retry, since the error text could not be tied
// to a call.
bool ChatController::retryAfterValidationError (const OpenAiReply& reply, const juce::String& error)
{
    if (validationRetryCount >= maxValidationRetries || reply.toolCallId.isEmpty())
        return false;
    ++validationRetryCount;
    auto text = "Validation failed: " + error + " The score has " + juce::String ((int) scoreContext.getProperty (keys::barCount, 0)) + " bars.";
    for (const auto* advice : retryAdvice)
        text << advice;
    appendToolResult (reply, text);
    requestAi();
    return true;
}

// The log keeps the exact error, while the chat shows the text ScriptTool makes of it, with the
// developer mode setting passed along.
void ChatController::failValidation (const juce::String& error)
{
    turnLogger.finishTurn ("failed", error, {});
    state.addMessage ("error", ScriptTool::formatGenericFailure (error, state.getChatDevMode()));
    setIdle();
}

void ChatController::handleRunScript (const OpenAiReply& reply)
{
    if (reply.toolCallId.isEmpty())
    {
        finishWithError (invalidToolCallText);
        return;
    }
    const auto prepared = ScriptTool::prepare (reply.toolArguments, scoreContext);
    // Logged whether or not the script was accepted: a valid one with its prepared payload, a
    // rejected one with the model's raw arguments and the error.
    turnLogger.addAttempt (prepared.payload.valueOr (reply.toolArguments), prepared.payload.errorText(), reply.toolArguments[keys::source].toString());
    if (prepared.payload.ok())
    {
        if (usesJargon (prepared.summary))
            turnLogger.setFlag ("jargon");
        // The dry run takes place only when confirmation is switched on and the script would
        // change the score. A script that only reads runs at once, with no proposal.
        sendScript (prepared.payload.get(), prepared.summary, preferences.getConfirmBeforeExecute() && prepared.mutating);
        return;
    }
    turnLogger.addScriptRejection (prepared.rejectionCategory, prepared.rejectionConstruct);
    const auto error = prepared.payload.errorText();
    if (! retryAfterValidationError (reply, error))
        failValidation (error);
}

// The callback keeps the payload as it was given, not the result of withDryRun(), because a
// confirmed proposal sends that same payload again with dryRun false.
void ChatController::sendScript (juce::var payload, juce::String summary, bool dryRun)
{
    sendToHost (runScriptAction, ScriptTool::withDryRun (payload, dryRun), [payload, summary, dryRun] (ChatController& c, juce::var reply)
                { c.onScriptResponse (reply, payload, summary, dryRun); });
}

// Handles both passes of a script. A dry run ends in an error or in a stored proposal, and nothing
// enters the history until the user confirms or cancels. A real run reports its result, logs it
// and adds it to the history.
void ChatController::onScriptResponse (juce::var reply, juce::var payload, juce::String summary, bool dryRun)
{
    // Comes first because describeDryRun() below words the proposal with the help of scoreContext.
    if (reply[keys::context].isObject())
        setContextFrom (reply[keys::context]);
    const auto error = reply[keys::error].toString();
    const bool withDetail = state.getChatDevMode();
    if (dryRun)
    {
        // A dry run that ran nothing would offer a change the run never makes.
        if (error.isNotEmpty() || ScriptTool::ranNothing (reply))
        {
            const auto hostError = error.isNotEmpty() ? error : juce::String (ranNothingText);
            turnLogger.setLastAttemptHostError (hostError);
            turnLogger.finishTurn ("failed", hostError, {});
            state.addMessage ("error", ScriptTool::formatUserResult (reply, {}, withDetail));
            setIdle();
            return;
        }
        pendingScript = payload;
        pendingSummary = summary;
        // The turn's record closes as "proposed" here. What the user then decides is reported to
        // the logger separately, through logCancelled() or the result of the confirmed run.
        turnLogger.finishTurn ("proposed", summary, {});
        state.addMessage ("proposal", ScriptTool::describeDryRun (reply, scoreContext) + proposalEnd);
        state.setAwaitingConfirmation (true);
        setIdle();
        return;
    }

    const auto text = ScriptTool::formatUserResult (reply, summary, withDetail);
    const bool failed = ScriptTool::userResultFailed (reply);
    auto* edit = new juce::DynamicObject();
    edit->setProperty (keys::type, "edit");
    edit->setProperty (keys::success, ! failed);
    edit->setProperty (keys::summary, summary);
    // The error key is written only when the host gave a text; a script that ran no statement can
    // fail without one, and the log then gets the substitute reason below.
    if (failed && error.isNotEmpty())
        edit->setProperty (keys::error, error);
    const juce::var results (juce::Array<juce::var> { juce::var (edit) });
    if (failed)
    {
        const auto hostError = error.isNotEmpty() ? error : juce::String (ScriptTool::ranNothing (reply) ? ranNothingText : "script reported an error");
        turnLogger.setLastAttemptHostError (hostError);
        turnLogger.finishTurn ("failed", hostError, results);
    }
    else
    {
        turnLogger.logExecuted (results);
    }
    // Failed runs enter the history too, so the model can see on the next request what was tried
    // and what the host answered.
    addToHistory ("user", requestText);
    addToHistory ("assistant", summary + "\nResult:\n" + text);
    state.addMessage (failed ? "error" : "assistant", text);
    setIdle();
}

void ChatController::handleCommands (const OpenAiReply& reply)
{
    const auto checked = CommandSchema::validate (reply.commands, scoreContext);
    turnLogger.addAttempt (reply.commands, checked.errorText(), {});
    if (! checked.ok())
    {
        if (! retryAfterValidationError (reply, checked.errorText()))
            failValidation (checked.errorText());
        return;
    }
    // Local commands are carried out and taken out of the list here, before the confirmation
    // check, so a feedback note is logged even if the user later cancels the rest.
    const auto remaining = runLocalCommands (checked.get());
    // Nothing is left for the host, so the turn ends as a text answer. The log's detail joins the
    // non-blank parts of summary and content, and falls back to the short note shown in the chat.
    if (remaining.size() == 0)
    {
        addToHistory ("user", requestText);
        addToHistory ("assistant", notedText);
        juce::StringArray detail;
        for (const auto& part : { reply.summary, reply.content })
            if (part.trim().isNotEmpty())
                detail.add (part);
        turnLogger.finishTurn ("text", detail.isEmpty() ? juce::String (notedText) : detail.joinIntoString ("\n"), {});
        state.addMessage ("assistant", notedText);
        setIdle();
        return;
    }
    if (preferences.getConfirmBeforeExecute() && CommandSchema::requiresConfirmation (remaining))
    {
        pendingCommands = remaining;
        pendingSummary = reply.summary;
        if (usesJargon (reply.summary))
            turnLogger.setFlag ("jargon");
        turnLogger.finishTurn ("proposed", reply.summary, {});
        state.addMessage ("proposal", "This will:\n" + describeCommands (remaining) + proposalEnd);
        state.setAwaitingConfirmation (true);
        setIdle();
        return;
    }
    execute (remaining, reply.summary);
}

// Returns the commands meant for the host in their original order, which matters because they are
// executed as a list.
juce::var ChatController::runLocalCommands (juce::var commands)
{
    juce::Array<juce::var> kept;
    bool noted = false;
    if (auto* list = commands.getArray())
        for (const auto& command : *list)
        {
            if (! CommandSchema::isLocal (command))
            {
                kept.add (command);
                continue;
            }
            if (command[keys::type].toString() == "noteFeedback")
            {
                turnLogger.logFeedback (command[keys::text].toString(), requestText);
                noted = true;
            }
        }
    // Shown only when other commands remain. With none left, handleCommands() posts the same
    // sentence itself, and the user would otherwise read it twice.
    if (noted && ! kept.isEmpty())
        state.addMessage ("info", notedText);
    return juce::var (kept);
}

juce::String ChatController::describeCommands (juce::var commands) const
{
    juce::StringArray lines;
    if (auto* list = commands.getArray())
        for (const auto& command : *list)
            lines.add ("- " + CommandSchema::describe (command, scoreContext));
    return lines.joinIntoString ("\n");
}

void ChatController::execute (juce::var commands, juce::String summary)
{
    executeCommandsAction.setCommands (commands);
    // A copy: handing the action its own argument back would free it mid-assignment.
    sendToHost (executeCommandsAction, juce::var (executeCommandsAction.getArg()), [summary] (ChatController& c, juce::var reply)
                { c.onExecuteResponse (reply, summary); });
}

// Turns the host's results into one message with a line per command. One failure marks the entire
// message as an error: two successes and one failure give three lines, the failed one starting
// with "Failed: ".
void ChatController::onExecuteResponse (juce::var reply, juce::String summary)
{
    juce::String staffChange, barlineChange;
    if (reply[keys::context].isObject())
    {
        // Holds on to the old context. setContextFrom() points scoreContext at the new one, so the
        // two can be compared for staff and barline changes.
        const auto before = scoreContext;
        setContextFrom (reply[keys::context]);
        staffChange = CommandSchema::describeStaffChanges (before, scoreContext);
        barlineChange = CommandSchema::describeBarlineChanges (before, scoreContext);
    }
    juce::Array<juce::var> results;
    if (auto* list = reply[keys::results].getArray())
        results = *list;
    juce::StringArray lines;
    bool failed = false;
    for (const auto& result : results)
    {
        if ((bool) result[keys::success])
            lines.add (result[keys::summary].toString());
        else
        {
            lines.add ("Failed: " + result[keys::error].toString());
            failed = true;
        }
    }
    // Checked before the staff and barline lines are added, so a reply without results counts as
    // failed even when the new context shows a difference.
    if (lines.isEmpty())
    {
        lines.add (noResultText);
        failed = true;
    }
    // Gives an observed change the same fields as a host result, so getFeedbackDraft() can list it
    // by its summary like the others.
    const auto changeRecord = [] (const char* type, const juce::String& text)
    {
        auto* o = new juce::DynamicObject();
        o->setProperty (keys::type, type);
        o->setProperty (keys::success, true);
        o->setProperty (keys::summary, text);
        return juce::var (o);
    };
    if (staffChange.isNotEmpty())
    {
        lines.add (staffChange);
        results.add (changeRecord ("staffChanges", staffChange));
    }
    if (barlineChange.isNotEmpty())
    {
        // One sentence is enough for the user when the staves changed too.
        if (staffChange.isEmpty())
            lines.add (barlineChange);
        // The log receives both change records even when the chat shows only the staff sentence.
        results.add (changeRecord ("barlineChanges", barlineChange));
    }
    // Runs for partly failed lists as well, since other commands in the list may have succeeded;
    // each result carries its own success value.
    turnLogger.logExecuted (juce::var (results));
    const auto text = lines.joinIntoString ("\n");
    addToHistory ("user", requestText);
    addToHistory ("assistant", summary + "\nResult:\n" + text);
    state.addMessage (failed ? "error" : "assistant", text);
    setIdle();
}

void ChatController::finishWithProxyError (const OpenAiReply& reply)
{
    const auto shown = serviceErrorText (reply.errorCode, reply.result.errorText());
    if (reply.errorCode == "signed_out")
        accountClient.markSignedOut();
    finishWithError (shown.text, shown.actions);
}

// The guard makes a second press of Execute harmless: the first press has already lowered the
// waiting flag and raised busy.
void ChatController::confirmPending()
{
    if (! state.isAwaitingConfirmation() || state.isBusy())
        return;
    state.setAwaitingConfirmation (false);
    state.setBusy (true);
    // At most one kind of proposal is stored at a time, as confirming, cancelling or clearing
    // empties it before a new turn can store another. A script is recognised by its payload being
    // an object; otherwise the command list is run.
    if (pendingScript.isObject())
    {
        const auto payload = pendingScript;
        pendingScript = juce::var();
        sendScript (payload, pendingSummary, false);
        return;
    }
    const auto commands = pendingCommands;
    pendingCommands = juce::var();
    execute (commands, pendingSummary);
}

// Does nothing when no proposal waits, so undo() can call it without asking first. pendingSummary
// is kept through the reset because the history line below still needs it.
void ChatController::cancelPending()
{
    if (! state.isAwaitingConfirmation())
        return;
    state.setAwaitingConfirmation (false);
    pendingCommands = juce::var();
    pendingScript = juce::var();
    turnLogger.logCancelled();
    // The proposal itself left no trace in the history, so the request and its cancelled outcome
    // are added together; the model then knows the change was not made.
    addToHistory ("user", requestText);
    addToHistory ("assistant", pendingSummary + " (cancelled by the user)");
    state.addMessage ("info", "Cancelled.");
}

// Ends a turn that got no usable answer. Nothing goes into the history, so the failed request is
// not repeated to the model on the next turn.
void ChatController::finishWithError (const juce::String& text, const juce::StringArray& actions)
{
    turnLogger.finishTurn ("failed", text, {});
    state.addMessage ("error", text, actions);
    state.setBusy (false);
}

void ChatController::setIdle() { state.setBusy (false); }

// The limit counts messages, not turns. With a limit of 4, a third pair of user and assistant
// texts pushes out the first pair, oldest first. A single undo note shifts this, so the oldest
// entry kept can be an assistant text.
void ChatController::addToHistory (const juce::String& role, const juce::String& content)
{
    history.add (message (role, content));
    while (history.size() > maxHistory)
        history.remove (0);
}

juce::String ChatController::lastHistoryUserText() const
{
    // The index is lowered before the test: three messages are visited as 2, 1, 0, and an empty
    // history gives -1 at once and returns an empty string.
    for (int i = history.size(); --i >= 0;)
        if (history.getReference (i)[keys::role].toString() == "user")
            return history.getReference (i)[keys::content].toString();
    return {};
}

// A waiting proposal has not touched the score, so it is cancelled first and the undo then applies
// to the last change really made.
void ChatController::undo()
{
    if (state.isBusy())
        return;
    cancelPending();
    state.setBusy (true);
    sendToHost (undoAction, juce::var(), [] (ChatController& c, juce::var reply) { c.onUndoReply (reply); });
}

// A missing success field counts as success here, unlike in onScoreContext(): only a false value
// in the reply or in its context makes the undo a failure.
void ChatController::onUndoReply (const juce::var& reply)
{
    if (reply[keys::context].isObject())
        setContextFrom (reply[keys::context]);
    // The plug-in answers success even when no score is open; its context
    // then carries the reason, and nothing was undone.
    const bool failed = ! (bool) reply.getProperty (keys::success, true) || ! (bool) reply[keys::context].getProperty (keys::success, true);
    if (failed)
    {
        // The context's reason is preferred, then the reply's own error, then the general text, so
        // the user gets the most specific one available.
        auto error = reply[keys::context][keys::error].toString();
        if (error.isEmpty())
            error = reply[keys::error].toString();
        state.addMessage ("error", error.isNotEmpty() ? error : juce::String (noContextText));
        state.setBusy (false);
        return;
    }
    // The feedback button depends on the logger's undo window of 60 seconds: an undo 45 seconds
    // after the edit offers it, one after 90 seconds does not.
    const auto offerFeedback = turnLogger.logUndo();
    // Stored under the assistant role, so lastHistoryUserText() still finds the user's last real
    // request and not this note.
    addToHistory ("assistant", "(The user undid the last change.)");
    state.addMessage ("info", undoneText, offerFeedback ? juce::StringArray { "feedback" } : juce::StringArray());
    state.setBusy (false);
}

void ChatController::clearChat()
{
    if (state.isBusy())
        return;
    // A waiting proposal goes silently: no message, no log entry.
    state.setAwaitingConfirmation (false);
    pendingCommands = juce::var();
    pendingScript = juce::var();
    // clearQuick() keeps the array's memory allocated, so the next call is needed to release it.
    // The logger's last turn is not touched, and feedback can still be given after clearing.
    history.clearQuick();
    history.minimiseStorageOverheads();
    state.clearMessages();
}

void ChatController::addWelcome()
{
    // A stored e-mail address without a token means the user was signed in before, so the short
    // signed-out notice replaces the welcome.
    if (preferences.getAccountEmail().isNotEmpty())
        state.addMessage ("info", signedOutText, { "signIn" });
    else
        state.addMessage ("info",
                          juce::String ("Welcome to ") + "Corvent Assistant" + " (Beta)! "
                              + "Sign in with your e-mail address and tell me what to change in your score. "
                              + "You can type in your language; I reply in English.",
                          { "signIn" });
}

void ChatController::showWelcomeIfSignedOut()
{
    if (hasConnection())
        return;
    auto messages = state.getMessagesTree();
    // The last message is checked for a signIn action so that repeated calls do not pile up the
    // same invitation. The empty chat is tested first, since it has no last message to look at.
    if (messages.getNumChildren() == 0 || ! ChatMessage (messages.getChild (messages.getNumChildren() - 1)).getActionList().contains ("signIn"))
        addWelcome();
}

// Builds the text a user can edit before sending feedback from the logger's last turn; with no
// recorded turn the draft stays empty. A failed turn with one failed result gives an "Error: "
// line followed by a "Failed: " line, and cancelled or undone marks come last.
FeedbackDraft ChatController::getFeedbackDraft() const
{
    FeedbackDraft draft;
    const auto record = turnLogger.getLastTurn();
    if (! record.isObject())
        return draft;
    draft.turnId = record[keys::turnId].toString();
    draft.request = record[keys::request].toString();
    juce::StringArray lines;
    const auto outcome = record[keys::outcome].toString();
    const auto detail = record[keys::detail].toString();
    if (outcome == "failed")
        lines.add ("Error: " + detail);
    else if (outcome == "proposed")
        lines.add ("Proposed: " + detail);
    else if (outcome == "abandoned")
        lines.add ("The request did not finish.");
    else if (detail.isNotEmpty())
        lines.add (detail);
    if (auto* results = record[keys::results].getArray())
        for (const auto& result : *results)
            lines.add ((bool) result[keys::success] ? result[keys::summary].toString() : "Failed: " + result[keys::error].toString());
    if ((bool) record[keys::cancelled])
        lines.add ("(cancelled)");
    if ((bool) record[keys::undone])
        lines.add ("(undone)");
    draft.outcome = lines.joinIntoString ("\n");
    // A deep copy, so later events on the turn, such as an undo, do not alter a draft the user is
    // already editing.
    draft.details = record.clone();
    return draft;
}

// Works on a copy so that the draft keeps its full details. Parts are removed one after another
// until the rest fits: if it fits without readSteps and attempts, results and context stay. When
// even the last cut is not enough, an empty value is returned and submitFeedback() sends the
// report without details.
juce::var ChatController::fitDetails (const juce::var& details)
{
    auto copy = details.clone();
    // Measured in UTF-8 bytes of single-line JSON, not characters: "ü" counts as 2.
    const auto fits = [&copy] { return (int) juce::JSON::toString (copy, true).getNumBytesAsUTF8() <= maxDetailsBytes; };
    if (fits())
        return copy;
    // Cut the bulkiest and least telling parts first.
    for (const auto* key : { "readSteps", "attempts", "results", "context" })
    {
        if (auto* o = copy.getDynamicObject())
            o->removeProperty (key);
        if (fits())
            return copy;
    }
    return {};
}

void ChatController::submitFeedback (FeedbackDraft draft, juce::String whatShouldHaveHappened, bool includeTechnicalDetails, bool anonymous, std::function<void (bool ok, juce::String message)> done)
{
    // Trimmed before the cut, so blank space at the start does not use up the 4000 characters. The
    // same shortened texts go to the service and into the log.
    const auto request = draft.request.trim().substring (0, 4000);
    const auto outcome = draft.outcome.trim().substring (0, 4000);
    const auto expected = whatShouldHaveHappened.trim().substring (0, 2000);
    auto* report = new juce::DynamicObject();
    report->setProperty (keys::request, request);
    report->setProperty (keys::actual, outcome);
    report->setProperty (keys::expected, expected);
    report->setProperty (keys::anonymous, anonymous);
    if (includeTechnicalDetails && draft.details.isObject())
        if (const auto details = fitDetails (draft.details); details.isObject())
            report->setProperty (keys::details, details);
    juce::WeakReference<ChatController> self (this);
    const auto turnId = draft.turnId;
    // Logged only once the service has answered, so the entry can say whether the upload worked.
    // The log entry needs the controller to be alive, but done is called either way, so the
    // waiting form gets its answer.
    accountClient.sendFeedback (turnId, juce::var (report), [self, turnId, expected, outcome, request, done] (bool ok, juce::String text)
                                {
                                    if (auto* c = self.get())
                                        c->turnLogger.logFeedbackRequest (turnId, expected, outcome, request, ok);
                                    if (done)
                                        done (ok, text);
                                });
}
} // namespace cvt
