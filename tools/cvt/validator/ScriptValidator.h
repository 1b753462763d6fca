#pragma once

#include "lang/Limit.h"
#include "lang/Outcome.h"

#include <juce_core/juce_core.h>

namespace cvt
{
/** The static check of an Orvex script tree against the language's rules,
    its limits and the teaching catalogue, before the host runs it. Nothing
    runs and the score is never read. Keeps no state between calls, so it may
    run on any thread; the script tool calls it on the message thread. */
class ScriptValidator
{
public:
    ScriptValidator() = delete;

    /** The bounds on any script, each named in the sentence that refuses it
        ("nesting exceeds 12 (limit maxScriptNesting)"): statements and
        expressions nested at most this deep (a body's statements are at
        depth 0; a chain of one operator, a + b + c, is one level), */
    static constexpr lang::Limit<int> maxScriptNesting { "maxScriptNesting", 12 };
    /** at most this many statement and expression nodes over the whole
        validation (literals do not count), */
    static constexpr lang::Limit<int> maxScriptNodes { "maxScriptNodes", 200 };
    /** and call statements chained at most this deep. */
    static constexpr lang::Limit<int> maxScriptCallDepth { "maxScriptCallDepth", 8 };
    /** The inference of parameter and return types stops after this many
        passes whether or not it settled (never a refusal). */
    static constexpr lang::Limit<int> maxInferencePasses { "maxInferencePasses", 8 };

    /** The refusal of a script past maxScriptNodes, the validator's and the
        parser's alike (the parser counts a long chain of one operator). */
    static juce::String tooManyNodes() { return maxScriptNodes.errorText ("script exceeds " + juce::String (maxScriptNodes.value) + " nodes"); }

    /** Whether an operand continues its parent's chain of one operator,
        which nests no deeper: either side for an operator whose chains group
        either way (a + b + c), the left side alone for one that groups to
        the left (a - b - c; a - (b - c) nests). Ops as the tree names them. */
    static bool continuesChain (const juce::String& parentOp, const juce::String& op, bool left);

    /** The answer of a validation: passed, or the first error. */
    using Result = lang::Outcome<bool>;

    /** A refusal with that sentence. */
    static Result refused (const juce::String& error) { return Result::failure (error); }

    /** Checks a script tree, with or without spans, and stops at the first
        problem: "Orvex: line N: ..." when the node carries a line (a limit's
        refusal adds the column), else the path of the node, ": " and the
        sentence. Rewrites, in the tree it is
        given, every add node whose operands are text into a join node, which
        the host runner concatenates. Never throws. */
    static Result validate (juce::var& tree);

    /** Whether everything a script that validated defines can run: only its
        top level runs, and a function runs only when a running statement
        calls it, so a script whose top level holds no statement, or a
        function nothing calls (whatever else the top level does), or one
        called only in a branch whose condition is always false (if (false)),
        would do nothing of what it was written for and be reported done. The
        refusal names the functions nothing calls and the call to write ("The
        script only defines countHighNotes; nothing calls it. End the script
        with countHighNotes(…);"). The older routine form runs its routine
        and passes. */
    static Result checkTopLevelRuns (const juce::var& tree);

    /** Faults of a run the static check of validate() lets through and the
        host's runner would stop on: a division or remainder by a written 0;
        a loop whose condition is always true with nothing in it that
        leaves it, which runs until the step budget stops the script;
        a call f() of a function that takes values, which would hold null
        (the script takes no parameters); and calls nested deeper than the
        runner's maxScriptCallDepth frames, in statements and expressions
        alike, or a function that calls itself, which may go deeper than any
        count. Each refusal teaches the form that runs. */
    static Result checkRunFaults (const juce::var& tree);

    /** Whether the tree may change the score: a call of a method that the
        catalogue marks as changing it on its receiver's kind (a helper of the
        plug-in, Plugin.Run and the Execute of an allow-listed command that
        opens no dialog among them), or a write to a host object's property.
        Reads, selections, playback and a script's own lists and records do
        not count, nor does what a function would change that nothing the
        script runs calls (a script of functions alone changes nothing). An
        older routine form, or a tree that does not validate,
        goes by method names: every write, and every call of a name that some
        kind marks as changing the score, counts. Ask only about a tree that
        validated; changes nothing. */
    static bool isMutating (const juce::var& tree);
};
} // namespace cvt
