#pragma once

#include "engine/product/LiveTool.h"
#include "engine/product/Summons.h"
#include "tests/engine/product/TestServices.h"
#include "tests/support/TestSupport.h"
#include "tests/tools/support/RecordingActionSender.h"

#include <gtest/gtest.h>

#include <memory>

namespace qvtest
{
/** Runs of one tool over one temporary home, each a new tool object, as
    the kit makes one per run: what one run leaves in its state folder the
    next one finds. */
template <typename Tool>
struct ToolRuns : ::testing::Test
{
    RecordingActionSender sender;
    TempHome home;
    TestServices services { home };

    /** A new tool with its places, summoned with the payload. */
    std::unique_ptr<Tool> open (const juce::String& payload = {})
    {
        auto tool = std::make_unique<LiveTool<Tool>>();
        tool->adopt ({ .actionSender = &sender, .services = services.services() });
        tool->openInterface (Summons::fromSibeliusPlugIn (payload));
        return tool;
    }

    /** Writes the text as the tool's state file. */
    void writeStateFile (const juce::String& name, const juce::String& text)
    {
        LiveTool<Tool> tool;
        tool.adopt ({ .services = services.services() });
        const auto file = tool.getStateDir().getChildFile (name);
        ASSERT_TRUE (file.getParentDirectory().createDirectory());
        ASSERT_TRUE (file.replaceWithText (text));
    }

    /** Closes the tool's window by its own close button and lets the
        window go. */
    static void closeWindow (Tool& tool)
    {
        tool.getGadget()->onClose();
        EXPECT_EQ (tool.getWindow(), nullptr);
        EXPECT_TRUE (runPostedMessages());
    }
};
} // namespace qvtest
