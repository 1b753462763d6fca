// Product code reports a failure one way, as a lang::Outcome: no function
// answers a flag and writes why into a text its caller hands in.

#include "tests/layers/ErrorShapeScan.h"
#include "tests/support/SourceScan.h"

#include <gtest/gtest.h>

#include <map>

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

// Nor does a result keep a shape of its own: a status beside an error text,
// a flag with getError() beside it, a verdict read from flags of its own, a
// text that is empty on success, or a switch that writes its own words for
// each way a read failed.
TEST (ErrorShapeScan, NoProductResultTakesAShapeOfItsOwn)
{
    // Left as they are, each with why; a row found no more fails, so that
    // the list shrinks as they become Outcomes.
    const std::map<std::string, std::string> listed {
        { "tools/cvt/catalog/ObjectCatalog.h", "loadError: the embedded catalogue's one load, whose text the self-checks show; its Outcome is loadTeachingCatalog's" },
        { "tools/cvt/service/CvtHttp.cpp", "juce_webInputStreamFailure: the kit's patch of JUCE's web stream keeps JUCE's shape" },
        { "tools/cvt/service/CvtHttp.h", "CvtHttpResponse: the service's reply as it came, its HTTP status and error body the peer's words; why none came is the typed `failure`" },
        { "tools/oxt/audio/MediaPeakCache.h", "buildFailure: what a lane shows of an id's last build, asked of any id; no call answers by it" },
        { "tools/oxt/lanes/AudioLane.h", "getWaveformFailure: the same, as the lane shows it" },
    };
    std::map<std::string, std::vector<std::string>> foundIn;
    for (const auto& f : qvtest::resultShapesInProduct (QV_SOURCE_ROOT))
        foundIn[f.substr (0, f.find (':'))].push_back (f);

    std::vector<std::string> unlisted;
    for (const auto& [file, findings] : foundIn)
        if (! listed.contains (file))
            unlisted.insert (unlisted.end(), findings.begin(), findings.end());
    EXPECT_TRUE (unlisted.empty()) << "answer a lang::Outcome (with a kind where callers branch on which failure it was) instead:\n"
                                   << qvtest::joinFindings (unlisted);
    for (const auto& [file, why] : listed)
        EXPECT_TRUE (foundIn.contains (file)) << file << " holds no such shape now: take it off the list";
}

TEST (ErrorShapeScan, TheFixtureIsFoundWhereAResultTakesAShapeOfItsOwnAndNowhereElse)
{
    // Results.h holds each shape beside forms that are none (a text named by
    // an error word with no status, a view that shows an error, a status
    // with no error text, a verdict read from no flag, a message builder, a sentence of an Outcome, a
    // comment, a literal); Results.cpp a switch on a status and one on a
    // kind that write texts, beside one that writes none; the tests' own
    // result is left.
    const std::vector<std::string> expected {
        "tools/demo/Results.cpp:7:     switch (read.status)",
        "tools/demo/Results.cpp:29:     switch (*read.kind())",
        "tools/demo/Results.h:8: struct LoadResult",
        "tools/demo/Results.h:16: struct Probe",
        "tools/demo/Results.h:23: class Replacement",
        "tools/demo/Results.h:34: juce::String refusalToWrite (const juce::File& file, juce::int64 bytes);",
        "tools/demo/Results.h:38: std::string loadError();",
        "tools/demo/Results.h:41: struct RunOutcome",
    };
    EXPECT_EQ (qvtest::resultShapesInProduct (QV_ERROR_SHAPE_FIXTURE), expected);
}
