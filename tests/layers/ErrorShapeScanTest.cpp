// Product code reports a failure one way, as a lang::Outcome: no function
// answers a flag and writes why into a text its caller hands in.

#include "tests/layers/ErrorShapeScan.h"
#include "tests/support/SourceScan.h"

#include <gtest/gtest.h>

TEST (ErrorShapeScan, NoProductFunctionAnswersAFlagAndWritesItsErrorIntoAText)
{
    const auto found = qvtest::flagAndErrorTextInProduct (QV_SOURCE_ROOT);
    EXPECT_TRUE (found.empty()) << "return a lang::Outcome (lang::Outcome<bool> for a step that only succeeds or fails) instead:\n"
                                << qvtest::joinFindings (found);
}

TEST (ErrorShapeScan, TheFixtureIsFoundWhereItTakesAnErrorTextAndNowhereElse)
{
    // The header holds the shape on one line and over several, beside the
    // forms that are not it (an output that is no error, a const text, an
    // Outcome, a callback's type, a map, a comment, a literal); the source
    // a definition with a spaced reference; the tests' own helper is left.
    const std::vector<std::string> expected {
        "tools/demo/Reader.cpp:5: bool Reader::load (const juce::File& file, juce::String & failureText)",
        "tools/demo/Reader.h:11: bool readCount (const juce::String& text, int& count, juce::String& error);",
        "tools/demo/Reader.h:15:     parseHeader (std::string_view text,",
    };
    EXPECT_EQ (qvtest::flagAndErrorTextInProduct (QV_ERROR_SHAPE_FIXTURE), expected);
}
