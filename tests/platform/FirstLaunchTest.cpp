// A first launch past 256 KiB of arguments never started: the bound of the
// hand-off was checked before the lock was tried, so the kit refused "the
// arguments are too long to hand over" with no running kit to hand them to.
// The bound is the listener's and holds only where there is one.

#include "tests/platform/SingleInstanceRoles.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>

using platform::SingleInstance;

namespace
{
// Four arguments of 100 KB each: 400 KB, each within what the system lets
// one argument of a program be.
platform::Arguments longArguments()
{
    platform::Arguments arguments { "--hub" };
    for (char c : { 'a', 'b', 'c', 'd' })
        arguments.emplace_back (size_t (100 * 1000), c);
    return arguments;
}
} // namespace

TEST (FirstLaunch, StartsWhateverItsArgumentsAndOnlyAHandOffIsBounded)
{
    qvtest::TempHome home;
    const auto arguments = longArguments();

    SingleInstance first (home.places(), "kit", 300);
    ASSERT_EQ (qvtest::roleOf (first.claimOrHandOff (arguments)), "primary");
    std::vector<platform::Arguments> received;
    ASSERT_TRUE (first.startListening ([&] (const platform::Arguments& a) { received.push_back (a); }));

    // With a kit to hand over to, the bound holds and says so at once,
    // whatever time the launch would give a kit to listen; nothing runs.
    // (A later launch used to try again for its whole time-out.)
    for (const bool onlyToARunningKit : { false, true })
    {
        SCOPED_TRACE (onlyToARunningKit ? "handed to the running kit" : "claimed or handed off");
        SingleInstance later (home.places(), "kit", 2 * qvtest::generousWaitMilliseconds);
        auto tried = std::async (std::launch::async, [&] { return onlyToARunningKit ? later.handOffToRunningKit (arguments) : later.claimOrHandOff (arguments); });
        ASSERT_EQ (tried.wait_for (std::chrono::milliseconds (qvtest::generousWaitMilliseconds)), std::future_status::ready) << "the refusal was tried again";
        const auto refused = tried.get();
        EXPECT_FALSE (refused.ok());
        EXPECT_TRUE (refused.errorText().contains ("too long to hand over")) << refused.errorText();
        EXPECT_TRUE (refused.errorText().endsWith ("(limit maxCommandLineBytes)")) << refused.errorText();
    }

    // A later launch within the bound is still heard.
    SingleInstance within (home.places());
    const platform::Arguments shortArguments { "--open-product", "omv" };
    EXPECT_EQ (qvtest::roleOf (within.claimOrHandOff (shortArguments)), "handedOff");
    EXPECT_TRUE (qvtest::runUntil ([&] { return received.size() == 1; }));
    ASSERT_EQ (received.size(), 1u);
    EXPECT_EQ (received[0], shortArguments);
}
