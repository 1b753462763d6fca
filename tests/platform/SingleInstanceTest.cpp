#include "platform/SingleInstance.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

using platform::SingleInstance;

TEST (SingleInstance, SecondLaunchHandsItsArgumentsToTheFirst)
{
    qvtest::TempHome home;
    SingleInstance first (home.places());
    ASSERT_EQ (first.claimOrHandOff ({ "--hub" }), SingleInstance::Role::primary) << first.getError();

    std::vector<platform::Arguments> received;
    ASSERT_TRUE (first.startListening ([&] (const platform::Arguments& a) { received.push_back (a); }));

    SingleInstance second (home.places());
    const platform::Arguments arguments { "--open-product", "omv", "--comm-dir", "/tmp/Caf\xc3\xa9 dir" };
    EXPECT_EQ (second.claimOrHandOff (arguments), SingleInstance::Role::handedOff) << second.getError();
    EXPECT_TRUE (qvtest::runUntil ([&] { return received.size() == 1; }));
    ASSERT_EQ (received.size(), 1u);
    EXPECT_EQ (received[0], arguments);
}

TEST (SingleInstance, AfterThePrimaryStopsTheNextLaunchIsPrimary)
{
    qvtest::TempHome home;
    {
        SingleInstance first (home.places());
        ASSERT_EQ (first.claimOrHandOff ({}), SingleInstance::Role::primary);
    }
    SingleInstance next (home.places());
    EXPECT_EQ (next.claimOrHandOff ({}), SingleInstance::Role::primary) << next.getError();
}

TEST (SingleInstance, APrimaryThatNeverListensMakesTheHandOffFailInTime)
{
    qvtest::TempHome home;
    SingleInstance first (home.places());
    ASSERT_EQ (first.claimOrHandOff ({}), SingleInstance::Role::primary);
    // The socket exists but nobody accepts: the connection is queued, the
    // answer never comes, and the second launch gives up at its deadline.
    SingleInstance second (home.places(), "kit", 300);
    EXPECT_EQ (second.claimOrHandOff ({ "--hub" }), SingleInstance::Role::failed);
    EXPECT_TRUE (second.getError().isNotEmpty());
}

TEST (SingleInstance, ArgumentsAreTheLaunchsOwnAndDecodeAsOutsideBytes)
{
    const char* argv[] = { "kit", "--comm-dir", "/a b/c", "\"q r\"", "", "\xc3" };
    const platform::Arguments arguments { "--comm-dir", "/a b/c", "\"q r\"", "", "\xc3" };
    EXPECT_EQ (platform::argumentsOf (6, argv), arguments);
    EXPECT_EQ (platform::decodeArguments (arguments), (juce::StringArray { "--comm-dir", "/a b/c", "\"q r\"", "", juce::String::charToString (0xfffd) }));
}
