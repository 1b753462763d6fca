#pragma once

#include "OxtTestSupport.h"
#include "platform/TextDecoding.h"
#include "resources/EmbeddedResources.h"
#include "tests/hosts/manuscript/FakeScoreJson.h"
#include "tests/hosts/manuscript/JsonBridge.h"
#include "tests/hosts/manuscript/Session.h"

#include <gtest/gtest.h>

namespace oxt::test
{
/** The stand-in Sibelius with the kit's engine plug-in and Oxtera's, over the
    fixture score of two staves (a passage of bars 1 and 2 selected). */
struct HostPluginFixture : ::testing::Test
{
    manuscript::Session session;
    std::shared_ptr<manuscript::FakeScore> score;

    HostPluginFixture()
    {
        for (const auto* name : { "KWE", "QV_Oxtera" })
        {
            const auto bytes = resources::load (std::string ("sibelius/") + name + ".plg");
            for (const auto& e : session.load (name, platform::decodeText (bytes.data(), bytes.size())))
                ADD_FAILURE() << e.toString();
        }
        score = manuscript::FakeScoreJson::fromJson (loadFixture ("host-two-staves.json"));
        session.setScore (score);
    }

    juce::var call (const char* method, const juce::var& arg)
    {
        const auto result = session.call ("QV_Oxtera", method, { manuscript::JsonBridge::fromJson (session.getHost(), arg) });
        EXPECT_EQ (result.outcome, manuscript::CallResult::Outcome::returned) << method << ": " << result.error.toString();
        return manuscript::JsonBridge::toJson (result.value);
    }

    juce::var dataStr (const juce::String& record)
    {
        auto* o = new juce::DynamicObject();
        o->setProperty ("dataStr", record);
        return juce::var (o);
    }
};

/** The same after a retrieval has set the working score; `send` calls an
    edit handler with {"dataStr": records}, which answers false. */
struct RetrievedHostPluginFixture : HostPluginFixture
{
    RetrievedHostPluginFixture()
    {
        call ("retrieveScore", juce::JSON::parse (R"({"dataStr": ""})"));
    }

    void send (const char* method, const juce::String& records)
    {
        EXPECT_EQ (call (method, dataStr (records)), juce::var (false)) << method;
    }
};
} // namespace oxt::test
