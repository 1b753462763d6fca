#pragma once

#include <juce_core/juce_core.h>

namespace cvt
{
struct ScriptPrintResult
{
    juce::String source;
    bool ok = false;
    juce::String error;
};

/** Script tree back to Orvex source. Parsing the text again gives the same
    tree without its spans; a few retired node forms (substr, concat, the
    routine key, locals) still print. Never changes the tree. */
class ScriptPrinter
{
public:
    static ScriptPrintResult print (const juce::var& tree);

    /** Every example program, fixture tree and short form printed and parsed
        back to the same tree, as a one-line JSON report. */
    static juce::String runSelfTests();

    static juce::String escapeString (const juce::String& text);
    static bool isPlainIdentifier (const juce::String& text);
};
} // namespace cvt
