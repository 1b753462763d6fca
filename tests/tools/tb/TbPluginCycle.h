#pragma once

#include "tools/tb/Tembrel.h"

#include "platform/TextDecoding.h"
#include "resources/EmbeddedResources.h"
#include "tests/engine/product/TestServices.h"
#include "tests/hosts/manuscript/JsonBridge.h"
#include "tests/hosts/manuscript/Session.h"
#include "tests/support/TestSupport.h"
#include "tests/tools/support/RecordingActionSender.h"

#include <gtest/gtest.h>

namespace tbtest
{
/** Tembrel against a sender whose actions the test carries to the tool's
    plug-in in the stand-in Sibelius, drawing no jumps (the closest every
    time); the test puts the score in the session. */
struct PluginCycle
{
    qvtest::TempHome home;
    qvtest::TestServices services { home };
    qvtest::RecordingActionSender sender;
    LiveTool<tb::Tembrel> tool;
    manuscript::Session session;

    PluginCycle()
    {
        for (const auto* name : { "KWE", "QV_Tembrel" })
        {
            const auto bytes = resources::load (std::string ("sibelius/") + name + ".plg");
            for (const auto& e : session.load (name, platform::decodeText (bytes.data(), bytes.size())))
                ADD_FAILURE() << e.toString();
        }
        tool.adopt ({ .actionSender = &sender, .services = services.services() });
        auto tree = tool.getState().getTree();
        for (const auto* weight : { "jumpToClosestWeight", "jumpToFifthWeight", "jumpToOctaveWeight" })
            tree.setProperty (weight, 0.0f, nullptr);
    }

    /** The main button's cycle, each action run by the plug-in. */
    void run()
    {
        tool.fetchAndWrite();
        ASSERT_EQ (sender.getMethods().joinIntoString (","), "fetch");
        sender.reply (0, plugin ("fetch", juce::var()));
        ASSERT_EQ (sender.getMethods().joinIntoString (","), "fetch,write");
        plugin ("write", sender.getSent()[1].arg);
    }

    juce::var plugin (const char* method, const juce::var& arg)
    {
        const auto result = session.call ("QV_Tembrel", method, { manuscript::JsonBridge::fromJson (session.getHost(), arg) });
        EXPECT_TRUE (result.returned()) << method << ": " << result.error.toString();
        return manuscript::JsonBridge::toJson (result.value);
    }
};
} // namespace tbtest
