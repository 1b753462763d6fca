#pragma once

#include <juce_core/juce_core.h>

namespace cvt
{
struct ScriptValidationResult
{
    bool ok = false;
    juce::String error;
};

/** Checks a script tree against the teaching catalogue before the host runs
    it. For now it accepts every tree: the type checks, catalogue members,
    functions, statements and mutation rules are still to come. */
class ScriptValidator
{
public:
    /** Works on the tree it is given, with or without spans. */
    static ScriptValidationResult validate (juce::var& tree);
};
} // namespace cvt
