#pragma once

#include "platform/TextDecoding.h"
#include "resources/EmbeddedResources.h"
#include "tests/hosts/manuscript/FakeScore.h"
#include "tests/hosts/manuscript/JsonBridge.h"
#include "tests/hosts/manuscript/Session.h"

#include <gtest/gtest.h>

namespace mvtest
{
// Morvel's plug-in in the ManuScript runner, beside the engine plug-in, on a
// score of two bars: a piano staff and a percussion staff below it.
struct MorvelSession
{
    // The order of these members matters: the score is taken from the session, and both staves are
    // then added to that score in the constructor's initialisers.
    manuscript::Session session;
    manuscript::FakeScore& score = *session.getScore();
    manuscript::FakeStaff& piano;
    manuscript::FakeStaff& drums;

    MorvelSession() : piano ((score.setBarLengths ({ 1024, 1024 }), score.addStaff())), drums (score.addStaff())
    {
        for (const auto* name : { "KWE", "QV_Morvel" })
        {
            const auto bytes = resources::load ((juce::String ("sibelius/") + name + ".plg").toStdString());
            const auto errors = session.load (name, platform::decodeText (bytes.data(), bytes.size()));
            EXPECT_TRUE (errors.empty()) << name;
        }
        drums.initialInstrumentType->category = 1;
    }

    manuscript::CallResult call (const juce::String& method, std::vector<manuscript::Value> args = {})
    {
        return session.call ("QV_Morvel", method, std::move (args));
    }

    juce::var apply (const juce::String& argJson)
    {
        // The argument goes from JSON text to a ManuScript value and the result comes back as
        // JSON. A failed call is recorded with its error, and the test goes on.
        const auto result = call ("Apply", { manuscript::JsonBridge::fromJson (session.getHost(), juce::JSON::parse (argJson)) });
        EXPECT_TRUE (result.returned()) << result.error.toString();
        return manuscript::JsonBridge::toJson (result.value);
    }

    static juce::String keyArg (const char* sub, const char* key, const char* type = "Major")
    {
        return juce::String (R"({"subAction": ")") + sub + R"(", "trWrittenSig": "0", "autoPlay": "0", "mode": "K", "destKeyName": ")" + key
               + R"(", "destKeyType": ")" + type + R"(", "itvType": "", "itvDegree": ""})";
    }

    static juce::String intervalArg (const char* sub, const char* degree, const char* type)
    {
        // The degree is signed and counts steps from 0, so a major third up is degree "2" with
        // type "5", and one down is "-2" with "5".
        return juce::String (R"({"subAction": ")") + sub + R"(", "trWrittenSig": "0", "autoPlay": "0", "mode": "I", "destKeyName": "", "destKeyType": "", "itvType": ")"
               + type + R"(", "itvDegree": ")" + degree + R"("})";
    }

    // The notes of the staff's first bar, note-rest by note-rest.
    static juce::String notesOf (const manuscript::FakeStaff& staff)
    {
        juce::StringArray out;
        for (const auto& nr : staff.bars[0]->noteRests)
            out.add (nr->notes.empty() ? "rest" : nr->describe());
        return out.joinIntoString (" | ");
    }

    juce::String keyAtBar (int bar)
    {
        // Bars count from 1 here, so bar 0 must not be asked for: the subtraction would wrap round
        // to a huge index.
        const auto& held = score.systemStaff->bars[(size_t) bar - 1]->keySignatures;
        return held.empty() ? juce::String ("none") : held.back()->asText();
    }
};

struct MorvelPlugin : ::testing::Test, MorvelSession
{
};
} // namespace mvtest
