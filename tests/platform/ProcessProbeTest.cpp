/*
 * Counts running programs by application identifier or by name, with fake processes standing in
 * for them. The counts are exact, so a real Sibelius or MuseScore of this user would upset them.
 */
#include "platform/ProcessProbe.h"
#include "tests/support/FakeProcess.h"

#include <gtest/gtest.h>

TEST (ProcessProbe, CountsSibeliusProcessesOfThisUser)
{
    EXPECT_EQ (platform::countRunningApplications ("com.avid.sibelius"), 0);
    qvtest::FakeProcess one ("Sibelius");
    EXPECT_EQ (platform::countRunningApplications ("com.avid.sibelius"), 1);
    qvtest::FakeProcess two ("Sibelius");
    EXPECT_EQ (platform::countRunningApplications ("com.avid.sibelius"), 2);
    two.kill();
    one.kill();
    // Expected at once, so kill() must have ended the process by its return.
    EXPECT_EQ (platform::countRunningApplications ("com.avid.sibelius"), 0);
}

TEST (ProcessProbe, MuseScoreByAnyOfItsNamesEvenPastFifteenCharacters)
{
    EXPECT_EQ (platform::countRunningApplications ("org.musescore.MuseScore"), 0);
    qvtest::FakeProcess portable ("mscore4portable");
    EXPECT_EQ (platform::countRunningApplications ("org.musescore.MuseScore"), 1);
    EXPECT_EQ (platform::countRunningApplications ("com.avid.sibelius"), 0);
    EXPECT_EQ (platform::countRunningApplications ("com.example.unknown"), 0);

    // The kernel keeps 15 characters of the name; the program names it whole.
    qvtest::FakeProcess longer ("mscore4portable-nightly");
    // The shorter name is exactly 15 characters, so both processes look alike in the kernel's
    // copy; 1 rather than 2 shows that the whole name decides.
    EXPECT_EQ (platform::countProcessesNamed ({ "mscore4portable-nightly" }), 1);
}

TEST (ProcessProbe, ANameIsMatchedWholeNotAsAPrefix)
{
    qvtest::FakeProcess similar ("SibeliusHelper");
    EXPECT_EQ (platform::countRunningApplications ("com.avid.sibelius"), 0);
}
