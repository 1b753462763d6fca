#pragma once

#include "lang/Outcome.h"
#include "tools/cvt/catalog/CatalogSpecs.h"
#include "tools/cvt/validator/ScriptValidator.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <string>
#include <vector>

namespace cvt
{
/** Everything the built-in self-check of the script pipeline judges, handed
    to it in one place. runPipelineSelfCheck (tools/cvt/selfcheck) fills it with the real
    pipeline; tests hand in doubles. A part left empty answers as a broken
    part would (an empty text, a failed parse or preparation), so its checks
    fail with their own texts. */
struct SelfCheckParts
{
    /** A parse of Orvex source: the tree with its spans, or the sentence. */
    using Parsed = lang::Outcome<juce::var>;

    /** A runScript call made ready for the host, with the classification of
        its rejection when it was refused. */
    struct Prepared
    {
        /** The host payload, or why the call was refused. */
        lang::Outcome<juce::var> payload = lang::Outcome<juce::var>::failure ("not prepared");
        juce::String category, construct;
    };

    std::function<ScriptValidator::Result (juce::var& tree)> validate;
    std::function<bool (const juce::var& tree)> isMutating;
    std::function<Parsed (const juce::String& source)> parse;
    std::function<Prepared (const juce::var& arguments, const juce::var& scoreContext)> prepare;

    // The script tool's texts.
    std::function<juce::String()> promptSection;
    std::function<juce::String (const juce::var& result, const juce::String& summary, bool devMode)> formatUserResult;
    std::function<juce::String (const juce::var& result)> formatToolResult;
    std::function<bool (const juce::var& result)> userResultFailed;
    std::function<juce::String (const juce::String& detail, bool devMode)> formatGenericFailure;
    std::function<juce::String (const juce::var& result, const juce::var& scoreContext)> describeDryRun;

    /** The reduced score context sent to the model. */
    std::function<juce::var (const juce::var& hostContext)> contextForModel;

    // The sub-tests, each answering its one-line JSON report.
    std::function<juce::String()> parserSelfTests, printerSelfTests, rejectionSelfTests;

    /** The teaching catalogue the check groups and expectations read, with
        the diagnostic of its load. Must be set, and hold tables (empty ones
        when the load left nothing, as ObjectCatalog::loaded() does). */
    const lang::Outcome<CatalogTables>* catalogue = nullptr;
};

/** Runs the 80 checks and the three sub-tests against the given parts and
    answers {ok, passed, failed, failures | note} on one line. Never stops at
    a failure. */
juce::String runSelfCheck (const SelfCheckParts& parts);

/** The Orvex fences of a card body: the text between an opening and the next
    fence marker, without the rest of the opening marker's line, trimmed;
    blank fences and an unclosed last fence are dropped. */
std::vector<juce::String> techniqueFences (const std::string& body);
} // namespace cvt
