/*
 * Collects what happens during one assistant turn and writes it as a single JSON line when the
 * turn finishes; later events become lines of their own that carry the turn's id. beginTurn opens
 * a turn, the add and set methods fill it while it is open, and finishTurn closes it. A copy of
 * the finished turn stays in memory as lastTurn, and results, cancels, undos and host errors that
 * come late are added to that copy, not to the line already written. The id outlives the turn, so
 * that such events can still name it. Each line passes through write, which asks whether logging
 * is on.
 */
#include "tools/cvt/service/TurnLogger.h"

#include "platform/Clock.h"
#include "tools/cvt/model/PayloadKeys.h"

namespace cvt
{
namespace
{
// A var holding an object shares it with its copies, so setting a key here shows in each of them.
// Anything but an object, such as a void var, is left alone.
void setOn (const juce::var& object, const juce::Identifier& key, const juce::var& value)
{
    if (auto* o = object.getDynamicObject())
        o->setProperty (key, value);
}

// The returned var shares its object with the array's entry, so setOn on it changes the entry
// itself. An empty or missing array gives void, which setOn ignores.
juce::var lastOf (const juce::var& array)
{
    if (auto* a = array.getArray(); a != nullptr && ! a->isEmpty())
        return a->getLast();
    return {};
}
} // namespace

TurnLogger::TurnLogger (UsageLogFiles logFiles, Preferences prefs, RejectionRecorder recorder, Clock clockToUse)
    : files (std::move (logFiles)), preferences (std::move (prefs)), recordRejection (std::move (recorder)), clock (std::move (clockToUse))
{
    // Tests the member, as the parameter has been moved from. Calling an empty std::function would
    // throw.
    if (! clock)
        clock = [] { return juce::Time (platform::systemClock()->wallClockMs()); };
}

juce::var TurnLogger::createEvent (const juce::String& event, const juce::String& turnId) const
{
    auto* record = new juce::DynamicObject();
    record->setProperty (keys::event, event);
    record->setProperty (keys::turnId, turnId);
    record->setProperty (keys::time, clock().toISO8601 (true));
    return juce::var (record);
}

void TurnLogger::beginTurn (const juce::String& model, const juce::String& promptVersion, const juce::String& request)
{
    // The old turn must be closed before the id, lists and counters below are reset, since its
    // record is completed from them.
    if (open)
        finishTurn ("abandoned", {}, {});
    currentTurnId = juce::Uuid().toString(); // 32 hex digits, no dashes
    attempts.clear();
    readSteps.clear();
    calls = promptTokens = cachedTokens = completionTokens = 0;
    open = true;
    currentTurn = createEvent ("turn", currentTurnId);
    setOn (currentTurn, "model", model);
    setOn (currentTurn, "promptVersion", promptVersion);
    setOn (currentTurn, "request", request);
}

juce::var TurnLogger::summariseContext (const juce::var& context)
{
    auto* summary = new juce::DynamicObject();
    summary->setProperty (keys::barCount, context[keys::barCount]);
    // Keeps only whether the list is there; an empty array counts as true.
    summary->setProperty (keys::hasPrintedBars, context[keys::printedBars].isArray());
    juce::StringArray instruments;
    juce::Array<juce::var> staves, groups;
    if (auto* staffList = context[keys::staffList].getArray())
        for (const auto& staff : *staffList)
        {
            // Two staves with the same instrument name give one instrument entry but two staff
            // labels. The comparison is case-sensitive.
            instruments.addIfNotAlreadyThere (staff[keys::fullInstrumentName].toString(), false);
            staves.add (staff[keys::label]);
        }
    if (auto* barlineGroups = context[keys::barlineGroups].getArray())
        for (const auto& group : *barlineGroups)
            if ((int) group[keys::fromStaffNum] < (int) group[keys::toStaffNum])
                groups.add (group[keys::label]);
    juce::Array<juce::var> instrumentNames;
    for (const auto& name : instruments)
        instrumentNames.add (name);
    summary->setProperty (keys::instruments, instrumentNames);
    summary->setProperty (keys::staves, staves);
    summary->setProperty (keys::barlineGroups, groups);
    summary->setProperty (keys::selection, context[keys::selection]);
    return juce::var (summary);
}

void TurnLogger::setContext (juce::var context)
{
    if (open)
        setOn (currentTurn, "context", context);
}

void TurnLogger::addAttempt (juce::var commands, const juce::String& validationError, const juce::String& source)
{
    if (! open)
        return;
    auto* attempt = new juce::DynamicObject();
    // An object or array is shared with the caller's var, not copied, until finishTurn clones the
    // turn; changing it before then changes the record.
    attempt->setProperty (keys::commands, commands);
    if (validationError.isNotEmpty())
        attempt->setProperty (keys::validationError, validationError);
    if (source.isNotEmpty())
        attempt->setProperty (keys::source, source);
    attempts.add (juce::var (attempt));
}

void TurnLogger::setLastAttemptHostError (const juce::String& hostError)
{
    if (hostError.isEmpty())
        return;
    // An open turn without attempts of its own leaves the error to the last
    // turn's attempt, whose script the host ran (a confirmed proposal).
    if (open && ! attempts.isEmpty())
        setOn (attempts.getLast(), "hostError", hostError);
    else
        setOn (lastOf (lastTurn[keys::attempts]), "hostError", hostError);
}

void TurnLogger::addScriptRejection (const juce::String& category, const juce::String& construct)
{
    if (category.isEmpty() || construct.isEmpty())
        return;
    // Without an attempt in the open turn nothing is marked, but the rejection is still passed to
    // the recorder below. A second rejection of the same attempt replaces the first.
    if (open && ! attempts.isEmpty())
    {
        setOn (attempts.getLast(), "rejectionCategory", category);
        setOn (attempts.getLast(), "rejectionConstruct", construct);
    }
    if (recordRejection)
        recordRejection (files.counts, category, construct, loggingOn());
}

void TurnLogger::addUsage (int prompt, int cached, int completion)
{
    if (! open)
        return;
    // The counts are summed over the turn: two calls with 900 and 1100 prompt tokens give calls 2
    // and promptTokens 2000.
    ++calls;
    promptTokens += prompt;
    cachedTokens += cached;
    completionTokens += completion;
}

void TurnLogger::setFlag (const juce::Identifier& flag)
{
    if (open)
        setOn (currentTurn, flag, true);
}

void TurnLogger::addReadStep (const juce::String& tool, juce::var args, int resultChars, const juce::String& error)
{
    if (! open)
        return;
    auto* step = new juce::DynamicObject();
    step->setProperty (keys::tool, tool);
    step->setProperty (keys::args, args);
    // The record holds the size of the tool's result, not its text.
    step->setProperty (keys::resultChars, resultChars);
    if (error.isNotEmpty())
        step->setProperty (keys::error, error);
    readSteps.add (juce::var (step));
}

void TurnLogger::finishTurn (const juce::String& outcome, const juce::String& detail, juce::var results)
{
    if (! open)
        return;
    // Closed first, so a second finishTurn returns at once and later calls take the paths for a
    // closed turn.
    open = false;
    setOn (currentTurn, "outcome", outcome);
    if (detail.isNotEmpty())
        setOn (currentTurn, "detail", detail);
    setOn (currentTurn, "attempts", attempts);
    // The first attempt is no retry: three attempts give 2, and a turn without attempts gives 0
    // rather than -1.
    setOn (currentTurn, "retries", juce::jmax (0, attempts.size() - 1));
    if (! readSteps.isEmpty())
        setOn (currentTurn, "readSteps", readSteps);
    setOn (currentTurn, "calls", calls);
    setOn (currentTurn, "promptTokens", promptTokens);
    setOn (currentTurn, "cachedTokens", cachedTokens);
    setOn (currentTurn, "completionTokens", completionTokens);
    if (! results.isVoid())
        setOn (currentTurn, "results", results);
    // A deep copy, so later changes to lastTurn do not touch the objects still held in attempts.
    // It is kept even when logging is off.
    lastTurn = currentTurn.clone();
    write (currentTurn);
    currentTurn = juce::var();
    // Only an executed turn starts the undo window; another outcome leaves an earlier execution's
    // id and time in place.
    if (outcome == "executed")
    {
        lastExecutedTurnId = currentTurnId;
        lastExecutedAt = clock();
    }
}

void TurnLogger::logExecuted (juce::var results)
{
    if (open)
    {
        finishTurn ("executed", {}, results);
        return;
    }
    // The turn was already written, so the execution gets its own line, tied to it by the turn id.
    auto record = createEvent ("executed", currentTurnId);
    setOn (record, "results", results);
    write (record);
    updateLastTurn (currentTurnId, "results", results);
    lastExecutedTurnId = currentTurnId;
    lastExecutedAt = clock();
}

void TurnLogger::logCancelled()
{
    // Does not close an open turn. While one is open, lastTurn has an older id and updateLastTurn
    // leaves it as it is.
    write (createEvent ("cancelled", currentTurnId));
    updateLastTurn (currentTurnId, "cancelled", true);
}

bool TurnLogger::logUndo()
{
    if (lastExecutedTurnId.isEmpty())
        return false;
    // Dividing by 1000.0 keeps the fraction: 2500 ms gives 2.5. An undo exactly at the window's
    // end still counts.
    const auto seconds = (double) (clock() - lastExecutedAt).inMilliseconds() / 1000.0;
    const auto within = seconds <= undoWindowSeconds;
    if (within)
    {
        auto record = createEvent ("undone", lastExecutedTurnId);
        setOn (record, "secondsAfterExecute", seconds);
        write (record);
        updateLastTurn (lastExecutedTurnId, "undone", true);
    }
    // A second undo is not the one right after the execution.
    lastExecutedTurnId = {};
    return within;
}

void TurnLogger::logFeedback (const juce::String& text, const juce::String& request)
{
    // The id is that of the latest turn begun, whether open or finished, and is empty before the
    // first one.
    auto record = createEvent ("feedback", currentTurnId);
    setOn (record, "text", text);
    setOn (record, "request", request);
    write (record);
}

void TurnLogger::logFeedbackRequest (const juce::String& turnId, const juce::String& expected, const juce::String& actual, const juce::String& request, bool uploaded)
{
    // Uses the caller's turn id, which need not be the current turn's.
    auto record = createEvent ("feedbackRequest", turnId);
    setOn (record, "request", request);
    setOn (record, "actual", actual);
    setOn (record, "expected", expected);
    setOn (record, "uploaded", uploaded);
    write (record);
}

void TurnLogger::updateLastTurn (const juce::String& turnId, const juce::Identifier& key, const juce::var& value)
{
    // The id must match, so an event of a newer or unknown turn cannot mark the wrong one. The
    // empty test covers events logged before any turn began.
    if (turnId.isNotEmpty() && lastTurn.isObject() && lastTurn[keys::turnId].toString() == turnId)
        setOn (lastTurn, key, value);
}

void TurnLogger::write (const juce::var& record) const
{
    // Asked for each record, so a change of the setting during a turn decides whether that whole
    // turn is written.
    if (! loggingOn())
        return;
    // A failure drops the record: the log must never stop the assistant.
    files.log.appendLine (juce::JSON::toString (record, true, 15));
}
} // namespace cvt
