#pragma once

#include "lang/Limit.h"
#include "lang/Outcome.h"

#include <juce_core/juce_core.h>

namespace cvt
{
/** The runScript tool of the chat: everything about it that does not depend
    on the state of a turn. Its definition and its section of the system
    prompt; the preparation of a call (parse, printed bars to internal ones,
    validation, the refusal's category, whether it changes the score); the
    run options of a dry run; the "This will:" proposal made from a dry run's
    log; and the texts a host result becomes for the user and for the model.
    Static members only; message thread. */
class ScriptTool
{
public:
    ScriptTool() = delete;

    /** A runScript call made ready for the host. */
    struct Prepared
    {
        /** {functions, body, options} without spans, or why the call was refused. */
        lang::Outcome<juce::var> payload = lang::Outcome<juce::var>::failure ("runScript: not prepared");
        juce::String summary;           ///< trimmed; set whenever the arguments are an object
        bool mutating = false; ///< set only when the payload is there
        juce::String rejectionCategory; ///< set when parsing, bar conversion or validation refused
        juce::String rejectionConstruct;
    };

    static juce::var buildToolDefinition();
    static juce::String promptSection();

    /** What a call is prepared for: a run in the host, which a script whose
        top level runs nothing never reaches (it would be reported done and
        change nothing), or a look at the script's shape alone, as the
        self-check takes its function-only programs. */
    enum class Purpose
    {
        run,
        shapeOnly
    };

    /** args: the tool call's parsed arguments; context: the score context.
        A call that gives no options runs with the step budget the score
        calls for (stepBudgetFor). */
    static Prepared prepare (const juce::var& args, const juce::var& context, Purpose purpose = Purpose::run);

    /** The steps a run may take on the score of this context, twice what a
        walk of every bar of every staff costs that reads each object and
        each note (a range of pitches for each voice, measured on the real
        scores of the tests, costs about 25 steps a note, 35 an object and
        15 a bar of a staff): minStepBudget, and stepsPerNote for each note of
        the score's note-rests (the context's "noteCount"), stepsPerObject
        for each object of its bars ("objectCount"), stepsPerStaffBar for
        each bar of each staff and of the system staff; at most maxStepBudget,
        which still ends a loop that never stops within seconds. A context
        without the counts gets minStepBudget, the budget before any score. */
    static int stepBudgetFor (const juce::var& context);
    static constexpr lang::Limit<int> minStepBudget { "minStepBudget", 10000 };
    static constexpr int stepsPerNote = 50;
    static constexpr int stepsPerObject = 70;
    static constexpr int stepsPerStaffBar = 30;
    static constexpr lang::Limit<int> maxStepBudget { "maxStepBudget", 600000 };

    /** A copy of the payload whose options carry dryRun and the defaults. */
    static juce::var withDryRun (const juce::var& payload, bool dryRun);

    static juce::String describeDryRun (const juce::var& result, const juce::var& context);
    /** A result that ran no statement (its steps are 0): a script of
        functions alone, or of nothing. It is never reported done. */
    static bool ranNothing (const juce::var& result);
    /** A run that printed nothing and changed nothing: it ran no statement,
        or the host counted no write to a score object and no call of a
        method that may change the score ("changes": {"writes", "methods"}).
        The user reads "The script ran but changed nothing." rather than
        "Done.", and the model the outcome "unchanged". A result that does
        not count its changes is never taken for one. */
    static bool changedNothing (const juce::var& result);
    static bool userResultFailed (const juce::var& result);
    static juce::String formatGenericFailure (const juce::String& detail, bool withDetail);
    static juce::String formatUserResult (const juce::var& result, const juce::String& summary, bool withDetail);
    /** The result for the model as JSON text on several lines. */
    static juce::String formatToolResult (const juce::var& result);

    /** Rewrites printed bar literals of NthBar calls in place; fails at the
        first label that maps to no single bar. */
    static lang::Outcome<bool> convertNodeBars (juce::var& node, const juce::var& context, const juce::String& path);

    /** A deep copy through JSON text; void stays void, and so does anything the text cannot carry. */
    static juce::var cloneJsonVar (const juce::var& value);
};
} // namespace cvt
