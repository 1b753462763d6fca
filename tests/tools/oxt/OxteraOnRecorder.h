#pragma once

#include "tests/engine/product/TestServices.h"
#include "tests/support/TestSupport.h"
#include "tests/tools/support/RecordingActionSender.h"
#include "tools/oxt/Oxtera.h"

#include <gtest/gtest.h>

namespace oxt::test
{
/** The tool itself in a home of its own, its host actions kept by a
    recording sender whose replies the test gives. */
struct OxteraOnRecorder : ::testing::Test
{
    qvtest::TempHome home;
    qvtest::TestServices services { home };
    qvtest::RecordingActionSender sender;
    std::unique_ptr<Oxtera> tool = std::make_unique<LiveTool<Oxtera>>();

    OxteraOnRecorder()
    {
        tool->adopt ({ .actionSender = &sender, .services = services.services() });
    }

    juce::File stateFile() { return services.paths().getTempDirectory().getChildFile ("Oxtera").getChildFile ("oxt-state.xml"); }

    /** The tool's state file, which it reads at its first opening. */
    void writeState (const char* xml)
    {
        ASSERT_TRUE (stateFile().getParentDirectory().createDirectory());
        ASSERT_TRUE (stateFile().replaceWithText (juce::String ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n") + xml));
    }
};
} // namespace oxt::test
