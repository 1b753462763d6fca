#pragma once

#include "lang/Outcome.h"
#include "tools/cvt/catalog/FieldSchema.h"

#include <functional>

namespace cvt
{
/** The read-only tools offered to the model beside execute_score_commands
    and runScript: lookups over the teaching catalogue, the two built-in
    searches and a tuplet calculator, all answered inside the assistant; and
    the developer tools, which read the live score through the host and are
    resolved only while the developer switch is on. Static members only; the
    two spec lists are built once on first use from any thread. No member
    throws: every answer is a JSON text. */
class ReadTools
{
public:
    ReadTools() = delete;

    struct Spec
    {
        /** The function name the model calls; unique over both lists. */
        juce::String name;
        juce::String description;
        std::vector<FieldSpec> fields;
        /** Answered by `runLocal`; otherwise a host read. */
        bool local = false;
    };

    /** The ordinary tools, in the order the tool list offers them. Building
        them loads the teaching catalogue (their enum choices come from it). */
    static const std::vector<Spec>& all();
    static const std::vector<Spec>& dev();
    /** Exact, case-sensitive: `all()`, then `dev()` only while the developer switch is on. */
    static const Spec* find (const juce::String& name);
    /** `find` as it answers with the developer switch in the given position. */
    static const Spec* find (const juce::String& name, bool withDeveloperTools);

    /** {"type": "function", "function": {name, description, strict, parameters}}. */
    static juce::var buildToolDefinition (const Spec& spec);
    /** The tool result of a local tool; `args` is the parsed JSON object of the
        call. dev_runCatalogTests answers what `runSelfCheck` returns: the
        pipeline self-check lives above this library. */
    static juce::String runLocal (const juce::String& name, const juce::var& args, const std::function<juce::String()>& runSelfCheck);

    /** The developer switch: a build constant. */
    static constexpr bool devToolsEnabled() { return false; }
    static juce::String devSystemPrompt();
    static juce::String devHelpText();

    /** The argument of the host action readScore; a failure for a tool that is no host read. */
    static lang::Outcome<juce::var> prepareHostRequest (const juce::String& name, const juce::var& args, const juce::var& context);
    /** The tool result of a host read's answer. */
    static juce::String formatHostResult (const juce::String& name, const juce::var& args, const juce::var& result, const juce::var& context);
    /** The runScript payload of a built-in fixture, validated, or why there is none. */
    static lang::Outcome<juce::var> buildScriptRequest (const juce::String& test, const juce::var& args);
    /** The tool result of the script runner's answer to a fixture. */
    static juce::String formatScriptResult (const juce::var& result);
};

/** "5" where printed and internal bar agree, else "5/i6" (printed 5, internal 6). */
juce::String barToken (const juce::var& context, int bar);
/** `target[to]` = `source[from]` ticks in quarter notes: an integer when
    whole, else rounded to 3 places; nothing when `source` lacks `from`. */
void addQuarterField (juce::DynamicObject& target, const juce::var& source, const juce::Identifier& from, const juce::Identifier& to);
} // namespace cvt
