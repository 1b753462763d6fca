/*
 * Fills a SelfCheckParts with callbacks into the real validator, parser, script tool, context
 * reducer and sub-tests, then runs the harness on it. Control goes from runPipelineSelfCheck into
 * runSelfCheck and comes back through these callbacks, whose lambdas capture nothing. Parse and
 * prepare results are rebuilt in the harness's own types on the way.
 */
#include "tools/cvt/selfcheck/PipelineSelfCheck.h"

#include "tools/cvt/catalog/ObjectCatalog.h"
#include "tools/cvt/chat/ScriptRejectionLog.h"
#include "tools/cvt/chat/ScriptTool.h"
#include "tools/cvt/contract/CommandSchema.h"
#include "tools/cvt/script/ScriptParser.h"
#include "tools/cvt/script/ScriptPrinter.h"
#include "tools/cvt/validator/ScriptValidator.h"

// The self-check's harness lives with the validator, which cannot see the
// parser, the script tool or the contract's reduced context above it; this
// library, above them all, hands the real parts to it.
namespace cvt
{
SelfCheckParts pipelineSelfCheckParts()
{
    SelfCheckParts parts;
    // Passed by non-const reference, unlike isMutating's tree: if the validator assigns to it, the
    // harness's own var has to change too.
    parts.validate = [] (juce::var& tree) { return ScriptValidator::validate (tree); };
    parts.isMutating = [] (const juce::var& tree) { return ScriptValidator::isMutating (tree); };
    parts.parse = [] (const juce::String& source)
    {
        // ok() is tested before get() is reached; a failed parse hands on its error as one
        // sentence instead.
        const auto parsed = ScriptParser::parse (source);
        if (! parsed.ok())
            return SelfCheckParts::Parsed::failure (ScriptParser::errorSentence (parsed));
        return SelfCheckParts::Parsed (parsed.get());
    };
    parts.prepare = [] (const juce::var& arguments, const juce::var& scoreContext)
    {
        // The self-check's programs are functions alone, judged for their shape.
        const auto prepared = ScriptTool::prepare (arguments, scoreContext, ScriptTool::Purpose::shapeOnly);
        // Values are matched by position, so their order must follow that of Prepared's members.
        return SelfCheckParts::Prepared { prepared.payload, prepared.rejectionCategory, prepared.rejectionConstruct };
    };
    parts.promptSection = [] { return ScriptTool::promptSection(); };
    parts.formatUserResult = [] (const juce::var& result, const juce::String& summary, bool devMode)
    { return ScriptTool::formatUserResult (result, summary, devMode); };
    parts.formatToolResult = [] (const juce::var& result) { return ScriptTool::formatToolResult (result); };
    parts.userResultFailed = [] (const juce::var& result) { return ScriptTool::userResultFailed (result); };
    parts.formatGenericFailure = [] (const juce::String& detail, bool devMode) { return ScriptTool::formatGenericFailure (detail, devMode); };
    parts.describeDryRun = [] (const juce::var& result, const juce::var& scoreContext) { return ScriptTool::describeDryRun (result, scoreContext); };
    parts.contextForModel = [] (const juce::var& context) { return CommandSchema::getContextForModel (context); };
    // The prompt text is passed in, so the parser's tests judge the same section that
    // promptSection returns without the parser calling the script tool.
    parts.parserSelfTests = [] { return ScriptParser::runSelfTests (ScriptTool::promptSection()); };
    parts.printerSelfTests = [] { return ScriptPrinter::runSelfTests(); };
    parts.rejectionSelfTests = [] { return ScriptRejectionLog::runSelfTests(); };
    // Only the address is kept, so the catalogue must outlive any use of the parts.
    parts.catalogue = &ObjectCatalog::loaded();
    return parts;
}

// The kit is a temporary that lives until runSelfCheck has returned.
juce::String runPipelineSelfCheck() { return runSelfCheck (pipelineSelfCheckParts()); }
} // namespace cvt
