#include "platform/SingleInstance.h"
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
    EXPECT_EQ (front.handOffToRunningKit ({ "--hub" }), SingleInstance::Role::failed);
    EXPECT_FALSE (lock.exists());

    // A kit that runs and listens takes the arguments as from a launch of its own.
    SingleInstance kit (home.places());
    ASSERT_EQ (kit.claimOrHandOff ({}), SingleInstance::Role::primary) << kit.getError();
    juce::StringArray received;
    ASSERT_TRUE (kit.startListening ([&] (const platform::Arguments& a) { received.add (platform::decodeArguments (a).joinIntoString (" ")); }));
    SingleInstance later (home.places());
    EXPECT_EQ (later.handOffToRunningKit ({ "--open-product", "zlt", "--comm-dir", "/tmp/Caf\xc3\xa9 dir" }), SingleInstance::Role::handedOff)
        << later.getError();
    EXPECT_TRUE (qvtest::runUntil ([&] { return received.size() == 1; }));
    EXPECT_EQ (received[0], juce::String::fromUTF8 ("--open-product zlt --comm-dir /tmp/Caf\xc3\xa9 dir"));

    // A kit that has ended leaves its lock free: no hand-off, and the next
    // launch claims the kit.
    kit.stop();
    SingleInstance afterwards (home.places());
    EXPECT_EQ (afterwards.handOffToRunningKit ({ "--hub" }), SingleInstance::Role::failed);
    SingleInstance next (home.places());
    EXPECT_EQ (next.claimOrHandOff ({}), SingleInstance::Role::primary) << next.getError();
}
