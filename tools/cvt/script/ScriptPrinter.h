#pragma once

#include "lang/Outcome.h"

#include <juce_core/juce_core.h>

namespace cvt
{

/** Script tree back to Orvex source. Parsing the text again gives the same
    tree without its spans; a few retired node forms (substr, concat, the
    routine key, locals) still print. Never changes the tree. */
class ScriptPrinter
{
public:
    /** The source, or the first thing in the tree that cannot be printed. */
    static lang::Outcome<juce::String> print (const juce::var& tree);

    /** Every example program, fixture tree and short form printed and parsed
        back to the same tree, as a one-line JSON report. */
    static juce::String runSelfTests();

    static juce::String escapeString (const juce::String& text);
    static bool isPlainIdentifier (const juce::String& text);
};
} // namespace cvt
