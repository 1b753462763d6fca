#pragma once

#include "tools/cvt/script/ScriptParser.h"
#include "tools/cvt/validator/ScriptValidator.h"

#include <gtest/gtest.h>

namespace cvt::validatortest
{
/** "ok" when the tree passed, else the error text. */
inline juce::String outcome (juce::var& tree)
{
    const auto result = ScriptValidator::validate (tree);
    EXPECT_EQ (result.ok(), result.errorText().isEmpty());
    return result.ok() ? juce::String ("ok") : result.errorText();
}

/** A hand-made tree given as JSON: errors take the path form. */
inline juce::String ofJson (const juce::String& json)
{
    auto tree = juce::JSON::parse (json);
    return outcome (tree);
}

/** The tree the parser makes of a source, with its spans. */
inline juce::var parsed (const juce::String& source)
{
    const auto result = ScriptParser::parse (source);
    EXPECT_TRUE (result.ok()) << ScriptParser::errorSentence (result);
    return result.ok() ? result.get() : juce::var();
}

/** Source parsed with its spans: errors take the line form. */
inline juce::String ofSource (const juce::String& source)
{
    auto tree = parsed (source);
    return outcome (tree);
}

/** Source parsed and stripped of its spans: errors take the path form. */
inline juce::String ofStripped (const juce::String& source)
{
    auto tree = ScriptParser::stripSpans (parsed (source));
    return outcome (tree);
}

/** One row of a table: what goes in, and "ok", the exact error, or its
    beginning followed by "...". */
struct Case
{
    const char* name;
    const char* input;
    juce::String expected;
};

inline void expectOutcome (const juce::String& actual, const juce::String& expected)
{
    if (expected.endsWith ("..."))
        EXPECT_TRUE (actual.startsWith (expected.dropLastCharacters (3))) << actual;
    else
        EXPECT_EQ (actual, expected);
}

template <typename Run, size_t N>
void runCases (const Case (&cases)[N], Run run)
{
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        expectOutcome (run (juce::String::fromUTF8 (c.input)), c.expected);
    }
}
} // namespace cvt::validatortest
