#pragma once

// Tembrel against its own plug-in in the stand-in Sibelius: the tool with a
// recording sender whose "fetch" and "write" the test carries to the
// plug-in, one cycle of the main button at a time.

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
struct StandInCycle
{
    qvtest::TempHome home;
    qvtest::TestServices services { home };
    qvtest::RecordingActionSender sender;
    LiveTool<tb::Tembrel> tool;
    manuscript::Session session;

    StandInCycle()
    {
        for (const auto* plugin : { "KWE", "QV_Tembrel" })
        {
            const auto bytes = resources::load (std::string ("sibelius/") + plugin + ".plg");
            for (const auto& e : session.load (plugin, platform::decodeText (bytes.data(), bytes.size())))
                ADD_FAILURE() << e.toString();
        }
        tool.adopt ({ .actionSender = &sender, .services = services.services() });
    }

    /** The knobs' weights: 0 and 1 force every draw. */
    void setWeights (float closest, float fifth, float octave)
    {
        auto tree = tool.getState().getTree();
        tree.setProperty ("jumpToClosestWeight", closest, nullptr);
        tree.setProperty ("jumpToFifthWeight", fifth, nullptr);
        tree.setProperty ("jumpToOctaveWeight", octave, nullptr);
    }

    /** The main button's cycle, each action run by the plug-in. */
    void run()
    {
        sender.clear();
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
