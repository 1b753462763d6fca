#include "platform/TextDecoding.h"
#include "tests/fuzz/FuzzTargets.h"
#include "tools/cvt/script/ScriptParser.h"
#include "tools/cvt/script/ScriptPrinter.h"

#include <cstdlib>

namespace qvfuzz
{
const size_t orvexScriptsMaxBytes = (size_t) cvt::ScriptLimits().maxSourceBytes.value + 1;

void orvexScripts (const std::uint8_t* data, size_t size)
{
    // A script reaches the parser as text from the model's JSON reply, as
    // long as the parser's size limit and one byte past it: any bytes, as
    // the one decoder makes them text.
    if (size > (size_t) cvt::ScriptLimits().maxSourceBytes.value + 1)
        return;
    const auto parsed = cvt::ScriptParser::parse (platform::decodeUtf8 (data, size));
    // A refusal is one diagnostic with a message, placed inside the script
    // (or nowhere, for a script over its size), and reads as an Orvex sentence.
    if (! parsed.ok())
    {
        const auto& faults = parsed.getDiagnostics();
        if (faults.size() != 1 || faults.front().message.isEmpty() || faults.front().line < 0
            || ! cvt::ScriptParser::errorSentence (parsed).startsWith ("Orvex: line "))
            std::abort();
        return;
    }
    if (! parsed.getDiagnostics().empty())
        std::abort();

    // Every accepted tree prints, and its text parses again. The one tree
    // the printer refuses is a call of a name that is no function of the
    // script: its arguments stay a list, and the validator turns it away.
    const auto tree = cvt::ScriptParser::stripSpans (parsed.get());
    const auto printed = cvt::ScriptPrinter::print (tree);
    if (! printed.ok() && printed.errorText() != "call missing args")
        std::abort();
    if (! printed.ok())
        return;
    cvt::ScriptParser::parse (printed.get());
}
} // namespace qvfuzz
