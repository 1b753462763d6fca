#pragma once

#include "engine/text/KeptFile.h"
#include "lang/Limit.h"
#include "tools/cvt/model/Preferences.h"

#include <juce_core/juce_core.h>

#include <functional>

namespace cvt
{
/** The two files the usage log keeps in the tool's preferences folder. */
struct UsageLogFiles
{
    static constexpr const char* logName = "cvt-usage-log.jsonl";
    static constexpr const char* countsName = "cvt-script-rejection-counts.json";
    static constexpr juce::int64 rotateAboveBytes = 5 * 1024 * 1024;

    /** The log's rules: past 5 MiB (exactly 5 MiB stays) it moves to
        its name + ".1" before the next line. */
    static text::KeptFile::Rules logRules() { return { .rotateAbove = rotateAboveBytes }; }

    /** Both files in one folder, for a logger outside the tool (tests, the
        driver). */
    static UsageLogFiles in (const juce::File& folder)
    {
        return { text::KeptFile::in (folder, logName, logRules()).valueOr ({}), text::KeptFile::in (folder, countsName).valueOr ({}) };
    }

    text::KeptFile log;    ///< one JSON line per turn and per later event
    text::KeptFile counts; ///< the rejection counts, beside the log
};

/** The local usage log: one JSON line per finished chat turn and one per
    later event on it, appended to a file that never leaves the computer and
    is written only while `logUsage` is on. Message thread only. */
class TurnLogger
{
public:
    /** Counts a classified script rejection in the counts file beside the
        log; the chat side hands in its rejection log here, which sits above
        this library. */
    using RejectionRecorder = std::function<void (const text::KeptFile& countsFile, const juce::String& category, const juce::String& construct, bool enabled)>;
    using Clock = std::function<juce::Time()>;

    static constexpr const char* fileName = UsageLogFiles::logName;
    static constexpr const char* countsFileName = UsageLogFiles::countsName;
    static constexpr juce::int64 rotateAboveBytes = UsageLogFiles::rotateAboveBytes;
    static constexpr lang::Limit<double> undoWindowSeconds { "undoWindowSeconds", 60.0 };

    TurnLogger (UsageLogFiles files, Preferences preferences, RejectionRecorder recordRejection = {}, Clock clock = {});

    void beginTurn (const juce::String& model, const juce::String& promptVersion, const juce::String& request);
    void setContext (juce::var context);
    void addAttempt (juce::var commands, const juce::String& validationError, const juce::String& source);
    void setLastAttemptHostError (const juce::String& hostError);
    void addScriptRejection (const juce::String& category, const juce::String& construct);
    void addUsage (int promptTokens, int cachedTokens, int completionTokens);
    void setFlag (const juce::Identifier& flag);
    void addReadStep (const juce::String& tool, juce::var args, int resultChars, const juce::String& error);
    void finishTurn (const juce::String& outcome, const juce::String& detail, juce::var results);

    void logExecuted (juce::var results);
    void logCancelled();
    /** True when an undo came within the window of the remembered execution. */
    bool logUndo();
    void logFeedback (const juce::String& text, const juce::String& request);
    void logFeedbackRequest (const juce::String& turnId, const juce::String& expected, const juce::String& actual, const juce::String& request, bool uploaded);

    juce::String getCurrentTurnId() const { return currentTurnId; }
    juce::var getLastTurn() const { return lastTurn; }

    /** The score context summary kept in a turn record. */
    static juce::var summariseContext (const juce::var& context);

private:
    juce::var createEvent (const juce::String& event, const juce::String& turnId) const;
    void write (const juce::var& record) const;
    void updateLastTurn (const juce::String& turnId, const juce::Identifier& key, const juce::var& value);
    bool loggingOn() const { return preferences.getLogUsage(); }

    UsageLogFiles files;
    Preferences preferences;
    juce::String currentTurnId;
    juce::var currentTurn;
    juce::var lastTurn;
    juce::Array<juce::var> attempts;
    juce::Array<juce::var> readSteps;
    int calls = 0, promptTokens = 0, cachedTokens = 0, completionTokens = 0;
    bool open = false;
    juce::String lastExecutedTurnId;
    juce::Time lastExecutedAt;

    RejectionRecorder recordRejection;
    Clock clock;
};
} // namespace cvt
