#pragma once

#include "tests/hosts/manuscript/FakeScore.h"

namespace musicxml
{
/** The real scores of tests/hosts/musicxml/scores (their origin is in the
    folder's README), by file name, for tests that run a tool over them. */
struct RealScores
{
    static juce::File folder();

    /** Every score's file name, in name order. */
    static juce::StringArray names();

    /** The stand-in's score of one, converted and opened as FakeScoreJson
        opens a score; throws std::runtime_error for a file it cannot read. */
    static std::shared_ptr<manuscript::FakeScore> open (const juce::String& name);

    /** The stand-in's score of one in its JSON form. */
    static juce::var json (const juce::String& name);
};
} // namespace musicxml
