#include "platform/SingleInstance.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

using platform::SingleInstance;

TEST (SingleInstance, SecondLaunchHandsItsCommandLineToTheFirst)
{
    qvtest::TempHome home;
    SingleInstance first (home.places());
    ASSERT_EQ (first.claimOrHandOff ("--hub"), SingleInstance::Role::primary) << first.getError();

    juce::StringArray received;
    ASSERT_TRUE (first.startListening ([&] (const juce::String& s) { received.add (s); }));

    SingleInstance second (home.places());
    const juce::String unicode = juce::String::fromUTF8 ("--open-product omv --comm-dir \"/tmp/Caf\xc3\xa9 dir\"");
    EXPECT_EQ (second.claimOrHandOff (unicode), SingleInstance::Role::handedOff) << second.getError();
    EXPECT_TRUE (qvtest::runUntil ([&] { return received.size() == 1; }));
    EXPECT_EQ (received[0], unicode);
}

TEST (SingleInstance, AfterThePrimaryStopsTheNextLaunchIsPrimary)
{
    qvtest::TempHome home;
    {
        SingleInstance first (home.places());
        ASSERT_EQ (first.claimOrHandOff (""), SingleInstance::Role::primary);
    }
    SingleInstance next (home.places());
    EXPECT_EQ (next.claimOrHandOff (""), SingleInstance::Role::primary) << next.getError();
}

TEST (SingleInstance, APrimaryThatNeverListensMakesTheHandOffFailInTime)
{
    qvtest::TempHome home;
    SingleInstance first (home.places());
    ASSERT_EQ (first.claimOrHandOff (""), SingleInstance::Role::primary);
    // The socket exists but nobody accepts: the connection is queued, the
    // answer never comes, and the second launch gives up at its deadline.
    SingleInstance second (home.places(), "kit", 300);
    EXPECT_EQ (second.claimOrHandOff ("--hub"), SingleInstance::Role::failed);
    EXPECT_TRUE (second.getError().isNotEmpty());
}

TEST (SingleInstance, JoinsArgumentsAsTheApplicationSeesThem)
{
    const char* argv[] = { "kit", "--open-product", "ZLT", "--comm-dir", "/a b/c", "\"q r\"" };
    EXPECT_EQ (platform::joinCommandLine (6, argv), "--open-product ZLT --comm-dir \"/a b/c\" \"q r\"");
}
