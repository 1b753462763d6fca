#include "tools/cvt/contract/PipelineSelfCheck.h"

#include "tools/cvt/catalog/ObjectCatalog.h"
#include "tools/cvt/chat/ScriptTool.h"
#include "tools/cvt/contract/CommandSchema.h"
#include "tools/cvt/script/ScriptParser.h"
#include "tools/cvt/script/ScriptPrinter.h"
#include "tools/cvt/validator/ScriptValidator.h"

// The self-check's harness lives with the validator, which cannot see the
// parser, the script tool or the reduced context above it; this is where the
// real parts are handed to it.
namespace cvt
{
SelfCheckParts pipelineSelfCheckParts()
{
    // Not here yet: the script tool's preparation of a runScript call and
    // its result texts, and the rejection log's self tests.
    SelfCheckParts parts;
    parts.validate = [] (juce::var& tree) { return ScriptValidator::validate (tree); };
    parts.isMutating = [] (const juce::var& tree) { return ScriptValidator::isMutating (tree); };
    parts.parse = [] (const juce::String& source)
    {
        const auto parsed = ScriptParser::parse (source);
        return SelfCheckParts::Parsed { parsed.ok, parsed.script, parsed.error };
    };
    parts.promptSection = [] { return ScriptTool::promptSection(); };
    parts.contextForModel = [] (const juce::var& context) { return CommandSchema::getContextForModel (context); };
    parts.parserSelfTests = [] { return ScriptParser::runSelfTests(); };
    parts.printerSelfTests = [] { return ScriptPrinter::runSelfTests(); };
    parts.catalogue = &ObjectCatalog::tables();
    return parts;
}

juce::String ScriptValidator::runSelfTests() { return runSelfCheck (pipelineSelfCheckParts()); }
} // namespace cvt
