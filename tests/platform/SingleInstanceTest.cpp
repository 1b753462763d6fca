/*
 * Runs two launches as two SingleInstance objects in one process, tied together by the same
 * temporary home. The first to claim becomes primary and must then start listening; a later claim
 * hands its arguments over and gets its answer from that listener. The tests cover the hand-off,
 * the role becoming free again, a primary that does not listen, and the bytes of the arguments
 * themselves.
 */
#include "tests/platform/SingleInstanceRoles.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

using platform::SingleInstance;

TEST (SingleInstance, SecondLaunchHandsItsArgumentsToTheFirst)
{
    qvtest::TempHome home;
    SingleInstance first (home.places());
    ASSERT_EQ (qvtest::roleOf (first.claimOrHandOff ({ "--hub" })), "primary");

    std::vector<platform::Arguments> received;
    ASSERT_TRUE (first.startListening ([&] (const platform::Arguments& a) { received.push_back (a); }));
    EXPECT_EQ (first.startListening ({}).errorText(), "the kit listens already");

    SingleInstance second (home.places());
    // The space and the two-byte UTF-8 letter show that each argument arrives whole, neither split
    // nor re-encoded.
    const platform::Arguments arguments { "--open-product", "omv", "--comm-dir", "/tmp/Caf\xc3\xa9 dir" };
    EXPECT_EQ (qvtest::roleOf (second.claimOrHandOff (arguments)), "handedOff");
    EXPECT_TRUE (qvtest::runUntil ([&] { return received.size() == 1; }));
    ASSERT_EQ (received.size(), 1u);
    EXPECT_EQ (received[0], arguments);
}

TEST (SingleInstance, AfterThePrimaryStopsTheNextLaunchIsPrimary)
{
    qvtest::TempHome home;
    {
        SingleInstance first (home.places());
        ASSERT_EQ (qvtest::roleOf (first.claimOrHandOff ({})), "primary");
    }
    // The inner scope has destroyed the first instance, which frees the role; the home outlives
    // both, so they compete for the same place.
    SingleInstance next (home.places());
    EXPECT_EQ (qvtest::roleOf (next.claimOrHandOff ({})), "primary");
}

TEST (SingleInstance, APrimaryThatNeverListensMakesTheHandOffFailInTime)
{
    qvtest::TempHome home;
    SingleInstance first (home.places());
    ASSERT_EQ (qvtest::roleOf (first.claimOrHandOff ({})), "primary");
    // The socket exists but nobody accepts: the connection is queued, the
    // answer never comes, and the second launch gives up at its deadline.
    SingleInstance second (home.places(), "kit", 300);
    const auto refused = second.claimOrHandOff ({ "--hub" });
    // The hand-off fails outright: the second launch does not take the primary role for itself.
    EXPECT_FALSE (refused.ok());
    EXPECT_TRUE (refused.errorText().isNotEmpty());
}

TEST (SingleInstance, ArgumentsAreTheLaunchsOwnAndDecodeAsOutsideBytes)
{
    const char* argv[] = { "kit", "--comm-dir", "/a b/c", "\"q r\"", "", "\xc3" };
    const platform::Arguments arguments { "--comm-dir", "/a b/c", "\"q r\"", "", "\xc3" };
    EXPECT_EQ (platform::argumentsOf (6, argv), arguments);
    // Decoding is a separate step: the lone 0xc3 stays a raw byte in the arguments and becomes
    // U+FFFD only here. Quotes and the empty argument survive both steps.
    EXPECT_EQ (platform::decodeArguments (arguments), (juce::StringArray { "--comm-dir", "/a b/c", "\"q r\"", "", juce::String::charToString (0xfffd) }));
}
