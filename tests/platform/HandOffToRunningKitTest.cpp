#include "tests/platform/SingleInstanceRoles.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

using platform::SingleInstance;

// The kit's front program: one try at the running kit, never a claim.
TEST (SingleInstance, AHandOffToTheRunningKitNeverClaims)
{
    qvtest::TempHome home;
    const auto lock = home.places().runtimeFolderPath().getChildFile ("kit.lock");

    // No kit has run: nothing is handed over and no lock is left behind.
    SingleInstance front (home.places());
    EXPECT_FALSE (front.handOffToRunningKit ({ "--hub" }).ok());
    EXPECT_FALSE (lock.exists());

    // A kit that runs and listens takes the arguments as from a launch of its own.
    SingleInstance kit (home.places());
    ASSERT_EQ (qvtest::roleOf (kit.claimOrHandOff ({})), "primary");
    juce::StringArray received;
    ASSERT_TRUE (kit.startListening ([&] (const platform::Arguments& a) { received.add (platform::decodeArguments (a).joinIntoString (" ")); }));
    SingleInstance later (home.places());
    EXPECT_EQ (qvtest::roleOf (later.handOffToRunningKit ({ "--open-product", "zlt", "--comm-dir", "/tmp/Caf\xc3\xa9 dir" })), "handedOff");
    EXPECT_TRUE (qvtest::runUntil ([&] { return received.size() == 1; }));
    EXPECT_EQ (received[0], juce::String::fromUTF8 ("--open-product zlt --comm-dir /tmp/Caf\xc3\xa9 dir"));

    // A kit that has ended leaves its lock free: no hand-off, and the next
    // launch claims the kit.
    kit.stop();
    SingleInstance afterwards (home.places());
    EXPECT_FALSE (afterwards.handOffToRunningKit ({ "--hub" }).ok());
    SingleInstance next (home.places());
    EXPECT_EQ (qvtest::roleOf (next.claimOrHandOff ({})), "primary");
}
