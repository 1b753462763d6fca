#include "tools/cvt/turn/ChatController.h"

#include "tools/cvt/catalog/ObjectCatalog.h"
#include "tools/cvt/chat/ScriptRejectionLog.h"
#include "tools/cvt/contract/CommandSchema.h"
#include "tools/cvt/model/ChatMessage.h"

namespace cvt
{
namespace
{
// The answers a waiting proposal understands, matched against the whole
// lower-cased line.
const char* const cancelWords[] = { "cancel", "no", "stop", "never mind", "nevermind", "non", "nein", "hayir", "hayır" };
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

juce::String answerWord (const juce::String& line)
{
    return line.toLowerCase().trimCharactersAtEnd (".!?,;: ").trim();
}

template <size_t N>
bool isOneOf (const juce::String& word, const char* const (&list)[N])
{
    for (const auto* entry : list)
        if (word == juce::String::fromUTF8 (entry))
            return true;
    return false;
}

juce::var message (const juce::String& role, const juce::String& content)
{
    auto* o = new juce::DynamicObject();
    o->setProperty ("role", role);
    o->setProperty ("content", content);
    return juce::var (o);
}

juce::var prefetchArgs (const juce::String& line, const juce::String& name = {}, bool fromPreviousUser = false)
{
    auto* o = new juce::DynamicObject();
    if (name.isNotEmpty())
        o->setProperty ("name", name);
    o->setProperty ("query", line);
    o->setProperty ("prefetch", true);
    if (fromPreviousUser)
        o->setProperty ("fromPreviousUser", true);
    return juce::var (o);
}
} // namespace

bool ChatController::isCancelWord (const juce::String& line) { return isOneOf (answerWord (line), cancelWords); }
bool ChatController::isConfirmWord (const juce::String& line) { return isOneOf (answerWord (line), confirmWords); }

bool ChatController::usesJargon (const juce::String& text)
{
    for (const auto* word : jargonWords)
        if (text.contains (word))
            return true;
    return false;
}

juce::String ChatController::hostTimeoutText()
{
    return juce::String ("Sibelius did not respond. Make sure a score is open and the ") + "Corvent Assistant" + " plug-in is installed.";
}

ChatController::ChatController (State stateTree, Preferences prefs, AccountClient& account, IProductActionSender& sender, juce::File usageLogFile)
    : ChatController (std::move (stateTree), std::move (prefs), account, sender, std::move (usageLogFile), Options())
{
}

ChatController::ChatController (State stateTree, Preferences prefs, AccountClient& account, IProductActionSender& sender, juce::File usageLogFile, Options opts)
    : state (std::move (stateTree)),
      preferences (std::move (prefs)),
      accountClient (account),
      actionSender (sender),
      turnLogger (std::move (usageLogFile), preferences,
                  [] (const juce::File& counts, const juce::String& category, const juce::String& construct, bool enabled)
                  { ScriptRejectionLog::record (counts, { category, construct }, enabled); },
                  opts.clock),
      options (std::move (opts))
{
    if (! options.startHostTimer)
        options.startHostTimer = [this] (int ms) { startTimer (ms); };
    if (! options.stopHostTimer)
        options.stopHostTimer = [this] { stopTimer(); };
}

ChatController::~ChatController()
{
    stopTimer();
    masterReference.clear();
}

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
        if (isConfirmWord (line))
        {
            state.addMessage ("user", line);
            confirmPending();
            return;
        }
        cancelPending();
    }
    state.addMessage ("user", line);
    requestText = line;
    if (! hasConnection())
    {
        addWelcome(); // no turn begins
        return;
    }
    validationRetryCount = 0;
    readStepCount = 0;
    turnLogger.beginTurn ("proxy", CommandSchema::getPromptVersion(), requestText);
    state.setBusy (true);
    sendToHost (scoreContextAction, juce::var(), [] (ChatController& c, juce::var reply) { c.onScoreContext (reply); });
}

void ChatController::sendToHost (WebSocketAction& action, const juce::var& arg, std::function<void (ChatController&, juce::var)> handler)
{
    waitingForHost = true;
    options.startHostTimer (options.hostTimeoutMs);
    const auto serial = ++hostRequestSerial;
    juce::WeakReference<ChatController> self (this);
    action.setArg (arg);
    action.setOnResponse ([self, serial, handler] (juce::var reply)
                          {
                              auto* c = self.get();
                              // A late reply after a time-out, or one for a superseded request.
                              if (c == nullptr || ! c->waitingForHost || serial != c->hostRequestSerial)
                                  return;
                              c->waitingForHost = false;
                              c->options.stopHostTimer();
                              handler (*c, reply);
                          });
    actionSender.sendAction (action, false);
}

void ChatController::timerCallback()
{
    stopTimer();
    hostTimedOut();
}

void ChatController::hostTimedOut()
{
    if (! waitingForHost)
        return;
    waitingForHost = false;
    finishWithError (hostTimeoutText());
}

void ChatController::onScoreContext (const juce::var& reply)
{
    if (! (bool) reply["success"])
    {
        const auto error = reply["error"].toString();
        finishWithError (error.isNotEmpty() ? error : juce::String (noContextText));
        return;
    }
    scoreContext = reply;
    CommandSchema::prepareContext (scoreContext);
    turnLogger.setContext (TurnLogger::summariseContext (scoreContext));
    buildMessages();
    appendTechniquePrefetch();
    requestAi();
}

void ChatController::buildMessages()
{
    turnMessages.clear();
    turnMessages.add (message ("system", CommandSchema::getSystemPrompt()));
    turnMessages.addArray (history);
    const auto context = juce::JSON::toString (CommandSchema::getContextForModel (scoreContext), true, 15);
    turnMessages.add (message ("user", "Score context:\n" + context + "\n\nRequest: " + requestText));
}

void ChatController::addReadStepFromTip (const juce::String& tool, juce::var args, const juce::String& tip)
{
    if (tip.isEmpty())
        return;
    turnLogger.addReadStep (tool, args, tip.length(), {});
    ++readStepCount;
}

void ChatController::appendTechniquePrefetch()
{
    const auto query = requestText.toStdString();
    const auto conceptResult = ObjectCatalog::findConcept (query);
    const auto conceptTip = juce::String::fromUTF8 (ObjectCatalog::formatConceptPrefetchTipFromResult (conceptResult).c_str());
    auto technique = ObjectCatalog::findTechnique (query);
    if (conceptTip.isNotEmpty())
        if (auto* cards = technique["techniques"].getArray(); cards != nullptr && cards->size() > 1)
            cards->removeRange (1, cards->size() - 1);
    const auto techniqueTip = juce::String::fromUTF8 (ObjectCatalog::formatTechniquePrefetchTipFromResult (technique).c_str());
    const auto ensemble = ObjectCatalog::prefetchEnsembleKnowledge (query, technique);
    const auto ensembleTip = juce::String::fromUTF8 (ObjectCatalog::formatEnsembleKnowledgePrefetchTip (ensemble).c_str());

    auto tip = conceptTip + techniqueTip + ensembleTip;
    const bool fromPrevious = tip.isEmpty();
    if (fromPrevious)
        tip = juce::String::fromUTF8 (ObjectCatalog::formatTeachingPrefetchTipWithHistory (query, lastHistoryUserText().toStdString()).c_str());
    if (tip.isEmpty() || turnMessages.isEmpty() || turnMessages.getLast()["role"].toString() != "user")
        return;
    if (auto* last = turnMessages.getLast().getDynamicObject())
        last->setProperty ("content", last->getProperty ("content").toString() + tip);

    if (fromPrevious)
    {
        addReadStepFromTip ("findTechnique", prefetchArgs (requestText, {}, true), tip);
        return;
    }
    addReadStepFromTip ("findConcept", prefetchArgs (requestText), conceptTip);
    addReadStepFromTip ("findTechnique", prefetchArgs (requestText), techniqueTip);
    addReadStepFromTip ("lookupKnowledge", prefetchArgs (requestText, "ensembles"), ensembleTip);
}

OpenAiConnection ChatController::makeConnection() const
{
    OpenAiConnection connection;
    connection.url = accountClient.getEndpoint().urlFor (chatPath);
    connection.loopbackStandIn = accountClient.getEndpoint().loopbackStandIn;
    connection.deviceToken = preferences.getDeviceToken().trim();
    connection.turnId = turnLogger.getCurrentTurnId();
    return connection;
}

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
    turnLogger.addUsage (reply.promptTokens, reply.cachedTokens, reply.completionTokens);
    accountClient.applyUrls (reply.urls);
    if (! reply.ok)
    {
        finishWithError (reply.error);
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

void ChatController::onToolCall (const OpenAiReply&)
{
    // Tool calls are not carried out yet: the turn ends rather than hang.
    finishWithError ("The assistant asked for a step this version cannot carry out yet.");
}

void ChatController::confirmPending()
{
    if (! state.isAwaitingConfirmation() || state.isBusy())
        return;
    state.setAwaitingConfirmation (false);
    // Carrying out a proposal comes with the tool calls; until then it is dropped.
    pendingScript = juce::var();
    pendingCommands = juce::var();
}

void ChatController::cancelPending()
{
    if (! state.isAwaitingConfirmation())
        return;
    state.setAwaitingConfirmation (false);
    pendingCommands = juce::var();
    pendingScript = juce::var();
    turnLogger.logCancelled();
    addToHistory ("user", requestText);
    addToHistory ("assistant", pendingSummary + " (cancelled by the user)");
    state.addMessage ("info", "Cancelled.");
}

void ChatController::finishWithError (const juce::String& text, const juce::StringArray& actions)
{
    turnLogger.finishTurn ("failed", text, {});
    state.addMessage ("error", text, actions);
    state.setBusy (false);
}

void ChatController::setIdle() { state.setBusy (false); }

void ChatController::addToHistory (const juce::String& role, const juce::String& content)
{
    history.add (message (role, content));
    while (history.size() > maxHistory)
        history.remove (0);
}

juce::String ChatController::lastHistoryUserText() const
{
    for (int i = history.size(); --i >= 0;)
        if (history.getReference (i)["role"].toString() == "user")
            return history.getReference (i)["content"].toString();
    return {};
}

void ChatController::undo()
{
    if (state.isBusy())
        return;
    cancelPending();
    state.setBusy (true);
    sendToHost (undoAction, juce::var(), [] (ChatController& c, juce::var reply) { c.onUndoReply (reply); });
}

void ChatController::onUndoReply (const juce::var& reply)
{
    if (reply["context"].isObject())
    {
        scoreContext = reply["context"];
        CommandSchema::prepareContext (scoreContext);
    }
    // The plug-in answers success even when no score is open; its context
    // then carries the reason, and nothing was undone.
    const bool failed = ! (bool) reply.getProperty ("success", true) || ! (bool) reply["context"].getProperty ("success", true);
    if (failed)
    {
        auto error = reply["context"]["error"].toString();
        if (error.isEmpty())
            error = reply["error"].toString();
        state.addMessage ("error", error.isNotEmpty() ? error : juce::String (noContextText));
        state.setBusy (false);
        return;
    }
    const auto offerFeedback = turnLogger.logUndo();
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
    history.clearQuick();
    history.minimiseStorageOverheads();
    state.clearMessages();
}

void ChatController::addWelcome()
{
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
    if (messages.getNumChildren() == 0 || ! ChatMessage (messages.getChild (messages.getNumChildren() - 1)).getActionList().contains ("signIn"))
        addWelcome();
}

FeedbackDraft ChatController::getFeedbackDraft() const
{
    FeedbackDraft draft;
    const auto record = turnLogger.getLastTurn();
    if (! record.isObject())
        return draft;
    draft.turnId = record["turnId"].toString();
    draft.request = record["request"].toString();
    juce::StringArray lines;
    const auto outcome = record["outcome"].toString();
    const auto detail = record["detail"].toString();
    if (outcome == "failed")
        lines.add ("Error: " + detail);
    else if (outcome == "proposed")
        lines.add ("Proposed: " + detail);
    else if (outcome == "abandoned")
        lines.add ("The request did not finish.");
    else if (detail.isNotEmpty())
        lines.add (detail);
    if (auto* results = record["results"].getArray())
        for (const auto& result : *results)
            lines.add ((bool) result["success"] ? result["summary"].toString() : "Failed: " + result["error"].toString());
    if ((bool) record["cancelled"])
        lines.add ("(cancelled)");
    if ((bool) record["undone"])
        lines.add ("(undone)");
    draft.outcome = lines.joinIntoString ("\n");
    draft.details = record.clone();
    return draft;
}

juce::var ChatController::fitDetails (const juce::var& details)
{
    auto copy = details.clone();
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
    const auto request = draft.request.trim().substring (0, 4000);
    const auto outcome = draft.outcome.trim().substring (0, 4000);
    const auto expected = whatShouldHaveHappened.trim().substring (0, 2000);
    auto* report = new juce::DynamicObject();
    report->setProperty ("request", request);
    report->setProperty ("actual", outcome);
    report->setProperty ("expected", expected);
    report->setProperty ("anonymous", anonymous);
    if (includeTechnicalDetails && draft.details.isObject())
        if (const auto details = fitDetails (draft.details); details.isObject())
            report->setProperty ("details", details);
    juce::WeakReference<ChatController> self (this);
    const auto turnId = draft.turnId;
    accountClient.sendFeedback (turnId, juce::var (report), [self, turnId, expected, outcome, request, done] (bool ok, juce::String text)
                                {
                                    if (auto* c = self.get())
                                        c->turnLogger.logFeedbackRequest (turnId, expected, outcome, request, ok);
                                    if (done)
                                        done (ok, text);
                                });
}
} // namespace cvt
