// A first launch past 256 KiB of arguments never started: "the arguments
// are too long to hand over", with no running kit to hand them to. It
// starts now, whatever their length; a later launch with as much to hand
// over says why it cannot.

#include "platform/Places.h"
#include "tests/app/KitProcess.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

TEST (KitFirstLaunch, StartsWithFourHundredKilobytesOfArguments)
{
    qvtest::TempHome home;
    const auto socket = home.places().runtimeFolderPath().getChildFile ("kit.sock");
    // Four arguments of 100 KB: each within what the system lets one be.
    juce::StringArray arguments { "--hub" };
    for (const auto c : { "a", "b", "c", "d" })
        arguments.add (juce::String::repeatedString (c, 100 * 1000));

    qvtest::KitProcess first (arguments);
    ASSERT_TRUE (first.started);
    ASSERT_TRUE (qvtest::runUntil ([&] { return socket.exists() || ! first.isRunning(); })) << first.output();
    ASSERT_TRUE (first.isRunning()) << first.output();

    qvtest::KitProcess later (arguments);
    ASSERT_TRUE (later.exitsWithin (qvtest::generousWaitMilliseconds));
    EXPECT_NE (later.exitCode(), 0u);
    EXPECT_TRUE (later.output().contains ("(limit maxCommandLineBytes)")) << later.output();
    EXPECT_TRUE (first.isRunning());

    // The running kit quits when a later launch within the bound asks it to.
    qvtest::KitProcess purge ({ "--purge-host-plugins" });
    ASSERT_TRUE (purge.exitsWithin (qvtest::generousWaitMilliseconds));
    EXPECT_TRUE (first.exitsWithin (qvtest::generousWaitMilliseconds));
}
