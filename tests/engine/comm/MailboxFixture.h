#pragma once

#include "engine/comm/Comm.h"
#include "engine/product/KitPaths.h"
#include "tests/engine/product/TestServices.h"
#include "tests/hosts/connect/ConnectStandIn.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <vector>

// A mailbox folder of a home of its own, a host link stand-in behind it, and
// a handler that records the lines taken.
namespace qvtest
{
struct Recorded
{
    juce::String code, message;
    bool operator== (const Recorded&) const = default;
};

struct RecordingHandler : IProductMessageHandler
{
    std::vector<Recorded> messages;
    void processHostMessageStr (juce::String code, juce::String message, juce::String) override { messages.push_back ({ code, message }); }
};

struct MailboxFixture : ::testing::Test
{
    // Declared first because paths and services are built from it, so it is also destroyed after
    // them.
    qvtest::TempHome home;
    KitPaths paths { home.places() };
    qvhosts::ConnectStandIn standIn;
    qvtest::TestServices services { home };
    RecordingHandler handler;

    void SetUp() override
    {
        services.link.port = standIn.getPort();
        paths.getTempDirectory().createDirectory();
    }

    comm::LinkServices link() const { return services.services().linkServices (paths.getTempDirectory()); }
    juce::StringArray told() const { return services.presenter->messages(); }
    juce::File file (const char* name) const { return paths.getTempDirectory().getChildFile (name); }
    void write (const char* name, const juce::String& text) const { ASSERT_TRUE (file (name).replaceWithText (text)); }

    juce::File onlyFileStartingWith (const juce::String& prefix) const
    {
        // Subfolders are not searched. No match and several matches both give an empty File, so a
        // file that exists is the single match.
        const auto found = paths.getTempDirectory().findChildFiles (juce::File::findFiles, false, prefix + "*");
        return found.size() == 1 ? found[0] : juce::File();
    }
};
} // namespace qvtest
