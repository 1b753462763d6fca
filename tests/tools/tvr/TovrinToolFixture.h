#pragma once

// The tool as the kit hands it out, over a temporary home whose engine
// folder holds two VST plug-ins, one blacklisted; the process table is
// scripted. Message thread; its windows need the virtual display.

#include "tools/tvr/Tovrin.h"
#include "tests/engine/install/InstallTestSupport.h"
#include "tests/engine/product/TestServices.h"
#include "tests/tools/tvr/TvrTestSupport.h"
#include "tests/tools/tvr/TvrWindowSupport.h"
#include "tools/tvr/cache/PloguePluginCatalogMgr.h"
#include "tools/tvr/window/TvrGadget.h"
#include "tests/support/TestSupport.h"

#include <deque>

namespace tvrtest
{
using tvr::Tovrin;
/** Records every call and starts nothing. */
struct RecordingRunner : platform::ProcessRunner
{
    std::vector<juce::StringArray> calls;

    platform::ProcessOutcome run (const juce::StringArray& argv, int) override
    {
        calls.push_back (argv);
        return platform::ProcessRun { true, 0, {} };
    }
    bool start (const juce::StringArray& argv) override
    {
        calls.push_back (argv);
        return true;
    }
    int count (const juce::String& program) const
    {
        return (int) std::count_if (calls.begin(), calls.end(), [&] (const auto& c)
                                    { return c[0] == program; });
    }
};

struct Tool : ::testing::Test
{
    qvtest::TempHome home;
    qvtest::TestServices services { home };
    std::shared_ptr<RecordingRunner> runner = std::make_shared<RecordingRunner>();

    /** Whether Sibelius runs at each look at the process table, from a
        queue (the last answer repeats); and how often the table was read. */
    std::deque<bool> sibeliusRuns { false };
    int tableReads = 0;
    qvtest::ScopedProcessTable processes { [this]
                                           { return nextTable(); } };

    std::optional<std::vector<platform::RunningProcess>> nextTable()
    {
        ++tableReads;
        const bool now = sibeliusRuns.front();
        if (sibeliusRuns.size() > 1)
            sibeliusRuns.pop_front();
        std::vector<platform::RunningProcess> table;
        if (now)
            table.push_back ({ 4242, 1, "Sibelius", "Sibelius", "/opt/Avid/Sibelius" });
        return table;
    }
    std::unique_ptr<Tovrin> tool = std::make_unique<LiveTool<Tovrin>>();
    juce::File engine;
    int shutdowns = 0;

    void SetUp() override
    {
        home.createSibeliusFolder();
        services.processes = runner;
        tool->adopt ({ .services = services.services(), .requestShutdown = [this] { ++shutdowns; } });
        engine = tvr::PloguePathsSvc (services.places).engineFolder();
        put ("vstfilelist_x64.cache", "/v/A.vst:3:4\r\n/v/B.vst:5:6\r\n");
        put ("vst_x64.cache", "/v/A.vst;;Alpha;Acme;1\r\n/v/B.vst;;Beta;Bee;0\r\n");
        put ("vst_filter_x64.cache", "/v/B.vst:5:6\r\n");
    }

    void TearDown() override
    {
        tool.reset();
        settle();
    }

    void put (const juce::String& name, const juce::String& bytes) { tvrtest::EngineFolder::put (engine.getChildFile (name), bytes); }

    std::map<juce::String, juce::String> snapshot() const
    {
        std::map<juce::String, juce::String> files;
        for (const auto& f : engine.findChildFiles (juce::File::findFiles, true, "*"))
            files[f.getRelativePathFrom (engine)] = tvrtest::EngineFolder::bytes (f);
        return files;
    }

    /** Opens the window and waits for its listing. */
    tvr::TvrGadget& open()
    {
        tool->openInterface ({});
        EXPECT_TRUE (listed());
        return *tool->getGadget();
    }

    /** Whether the listing reached the window within a generous deadline. */
    bool listed()
    {
        return qvtest::runUntil ([this]
                                 { return ! tool->isListing(); },
                                 20000);
    }

    // Alpha to the blacklist, Beta back to available.
    void moveBothWays()
    {
        auto& g = *tool->getGadget();
        g.getAvailableList().setAllSelected (true);
        g.transferToBlacklist();
        EXPECT_TRUE (tvrtest::clickRow (g.getBlacklistedList(), "/v/B.vst"));
        g.transferToAvailable();
    }

    static void settle() { qvtest::runPostedMessages(); }
};
} // namespace tvrtest
