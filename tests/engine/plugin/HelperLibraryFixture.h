#pragma once

#include "engine/install/EnginePlugin.h"
#include "tests/hosts/manuscript/JsonBridge.h"
#include "tests/hosts/manuscript/Session.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

namespace qvtest
{
/** The engine plug-in loaded in a ManuScript session over a score of three
    bars (1024, 768 and 1024 ticks), with ways to call its methods and to
    evaluate a line of ManuScript that can reach it. */
struct HelperLibrary : ::testing::Test
{
    qvtest::TempHome home;
    manuscript::Session session;

    void SetUp() override
    {
        ASSERT_TRUE (session.load ("KWE", engine::EnginePlgContents::getEnginePlgContents()).empty());
        session.getScore()->setBarLengths ({ 1024, 768, 1024 });
    }

    juce::var run (const juce::String& method, std::vector<manuscript::Value> args = {})
    {
        const auto result = session.call ("KWE", method, std::move (args));
        EXPECT_TRUE (result.returned()) << method << ": " << result.error.toString() << result.stopMessage;
        return result.returned() ? manuscript::JsonBridge::toJson (result.value) : juce::var();
    }

    // Evaluates one line of ManuScript inside a small plug-in that can reach KWE.
    juce::var eval (const juce::String& expression)
    {
        const auto text = "{\n\tProbe \"() {\n" + expression.replace ("\"", "\\\"") + "\n}\"\n}\n";
        const auto errors = session.load ("Probe", text);
        EXPECT_TRUE (errors.empty()) << (errors.empty() ? "" : errors[0].toString());
        const auto result = session.call ("Probe", "Probe");
        EXPECT_TRUE (result.returned()) << expression << ": " << result.error.toString();
        return result.returned() ? manuscript::JsonBridge::toJson (result.value) : juce::var();
    }

    juce::String& info() { return session.getScore()->otherInformation; }
};
} // namespace qvtest
