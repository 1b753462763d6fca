#pragma once

#include "lang/Outcome.h"

#include <juce_core/juce_core.h>

namespace cvt
{
/** The assistant's fixed contract with the language model: the system
    prompt, the tool list and the prompt version that names the pair in the
    usage log (each built once on first use from any thread, then
    read-only); the checks and sentences of execute_score_commands; the
    labelling of the host's score context and its reduction to the tip that
    travels with each request. Static members only. */
class CommandSchema
{
public:
    CommandSchema() = delete;

    static const juce::String& getSystemPrompt();
    /** A deep copy of the tool list: execute_score_commands, runScript, then the read tools. */
    static juce::var getToolDefinitions();
    /** 8 lowercase hexadecimal digits: the high half of the 64-bit string hash
        of the prompt followed by the tool list's one-line JSON and the
        teaching catalogue's text. */
    static const juce::String& getPromptVersion();

    /** Checks one execute_score_commands list in order: the normalised
        commands, or the first failure. */
    static lang::Outcome<juce::var> validate (const juce::var& commands, const juce::var& context);
    /** One sentence for the user; the type word itself for an unknown type. */
    static juce::String describe (const juce::var& command, const juce::var& context);
    static bool requiresConfirmation (const juce::var& commands);
    /** Carried out inside the assistant; false for an unknown type. */
    static bool isLocal (const juce::var& command);

    /** Labels staves, barline groups and brackets in place. */
    static void prepareContext (juce::var& context);
    static juce::String describeStaffChanges (const juce::var& before, const juce::var& after);
    static juce::String describeBarlineChanges (const juce::var& before, const juce::var& after);
    /** {hasSelection[, selection]}: all the model is told of the score up front. */
    static juce::var getContextForModel (const juce::var& context);

    /** The string hash the prompt version is cut from: hash * 101 + code
        point over the text, unsigned 64-bit. */
    static juce::uint64 hashText (const juce::String& text);
};
} // namespace cvt
