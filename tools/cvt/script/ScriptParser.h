#pragma once

#include "lang/Limit.h"
#include "lang/Outcome.h"

#include <juce_core/juce_core.h>

namespace cvt
{
/** The bounds an Orvex script must keep. They sit far above what the
    validator later allows of a tree, so only input built to exhaust the
    stack meets them. */
struct ScriptLimits
{
    /** Blocks, parentheses, unary chains, operator chains, member chains,
        arguments, list and object literals and template pieces, counted
        together. */
    lang::Limit<int> maxParseDepth { "maxParseDepth", 200 };

    /** Bytes of source (as UTF-8), checked before the lexer runs: a script
        the validator could pass is a few kilobytes, and one long literal
        would otherwise be lexed, copied and parsed whole. */
    lang::Limit<juce::int64> maxSourceBytes { "maxSourceBytes", 1024 * 1024 };

    /** Keys of one object literal, counted as written. The literal becomes
        one JUCE object, which looks for every new key among those before
        it, so a literal costs the square of its keys. */
    lang::Limit<int> maxObjectKeys { "maxObjectKeys", 1000 };

    /** Parameters of one function, for the same reason: a call's arguments
        become one object keyed by the parameters' names. */
    lang::Limit<int> maxParameters { "maxParameters", 1000 };

    /** Distinct object keys and parameter names of one script. Each becomes
        a juce::Identifier, an insert into JUCE's one sorted string pool that
        moves every name after it. */
    lang::Limit<int> maxNames { "maxNames", 4096 };
};

/** Orvex source to script tree: the lexer, the statement and expression
    parser, and the lowering that names the arguments of calls to the
    script's own functions and tells each for...of loop how to walk its
    collection (from the teaching catalogue). Keeps no state between calls. */
class ScriptParser
{
public:
    /** The script tree with its spans, or the first fault as one diagnostic:
        the teaching sentence as its message and the line and column where the
        faulty text begins, counted as the tokens' places are (only a line
        feed ends a line). A script over maxSourceBytes is refused with no
        place (line 0). The file is left empty for a caller that names the
        script. */
    static lang::Outcome<juce::var> parse (const juce::String& source, const ScriptLimits& limits = {});

    /** The sentence a refused script is reported by, to the user, to the
        assistant and in the logs: "Orvex: line N: " and the message. A fault
        with no place names line 1. */
    static juce::String errorSentence (const lang::Diagnostic& fault);

    /** A failed outcome's first diagnostic as the sentence above (the
        parser and the lexer stop at their first fault); empty on success. */
    template <typename Value>
    static juce::String errorSentence (const lang::Outcome<Value>& outcome)
    {
        return outcome.ok() ? juce::String() : errorSentence (outcome.getDiagnostics().front());
    }

    /** A deep copy of any value without its "_line" and "_col" members. */
    static juce::var stripSpans (const juce::var& tree);

    /** The language's acceptance catalogue: every built-in case of what the
        parser accepts, which tree it builds and with which sentence it
        refuses, as a one-line JSON report {ok, passed, failed[, failures]}.
        Valid programs also pass the validator. One case checks the script
        tool's prompt section, which the caller hands in (it is written above
        this library). */
    static juce::String runSelfTests (const juce::String& promptSection);
};
} // namespace cvt
