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
    EXPECT_EQ (platform::countRunningApplications ("com.avid.sibelius"), 0);
}

TEST (ProcessProbe, MuseScoreByAnyOfItsNamesEvenPastFifteenCharacters)
{
    EXPECT_EQ (platform::countRunningApplications ("org.musescore.MuseScore"), 0);
    qvtest::FakeProcess portable ("mscore4portable");
    EXPECT_EQ (platform::countRunningApplications ("org.musescore.MuseScore"), 1);
    EXPECT_EQ (platform::countRunningApplications ("com.avid.sibelius"), 0);
    EXPECT_EQ (platform::countRunningApplications ("com.example.unknown"), 0);
}

TEST (ProcessProbe, ANameIsMatchedWholeNotAsAPrefix)
{
    qvtest::FakeProcess similar ("SibeliusHelper");
    EXPECT_EQ (platform::countRunningApplications ("com.avid.sibelius"), 0);
}
