#pragma once

#include "engine/product/Kit.h"
#include "tests/engine/product/TestServices.h"
#include "tests/hosts/sibelius/SibeliusStandIn.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <memory>

class Product;

namespace qvtest
{
/** A whole kit against the stand-in Sibelius, for a tool's tests end to
    end: a temporary home whose Sibelius folder holds the kit's own
    installation of KWE.plg and every QV_*.plg, the stand-in running those
    texts, and a real Kit with every tool registered whose link reaches the
    stand-in's Connect port. A plug-in's LaunchApplication hands the kit
    its mailbox on the next turn of the message loop, as a launch would.
    Message thread. */
class ToolEndToEnd : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    /** Picks the tool's entry in Sibelius's plug-ins menu: runs its host
        plug-in's "Run" and waits (bounded) until the kit has the tool;
        answers the live tool, or null (with a failure) when none came. */
    Product* summon (const juce::String& code);

    /** Runs a method of a loaded plug-in in the stand-in, alone. */
    manuscript::CallResult call (const juce::String& plugin, const juce::String& method, std::vector<manuscript::Value> args = {});

    /** Runs the message loop until the test holds, within the time given. */
    static bool waitFor (const std::function<bool()>& test, int timeoutMilliseconds = 5000) { return runUntil (test, timeoutMilliseconds); }

    /** The live tool of the code, or null. */
    Product* live (const juce::String& code);

    /** Runs r on the stand-in's side (where its score lives) and answers
        what r answers. */
    template <typename Read>
    auto read (Read r)
    {
        decltype (r()) value {};
        sibelius->withSession ([&] (manuscript::Session&)
                               { value = r(); });
        return value;
    }

    TempHome home;
    TestServices services { home };
    KitPaths paths = services.paths();
    std::unique_ptr<qvhosts::SibeliusStandIn> sibelius;
    std::unique_ptr<Kit> kit;
    int launches = 0;

private:
    std::shared_ptr<int> alive = std::make_shared<int> (0); // a launch queued past the test finds it gone
};
} // namespace qvtest
