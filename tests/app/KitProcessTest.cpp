#include "app/KitApp.h"
#include "engine/product/KitPaths.h"
#include "platform/Places.h"
#include "tests/app/KitProcess.h"
#include "tests/support/FakeProcess.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

namespace
{
using qvtest::KitProcess;

// The kit processes learn where home is from the environment the test home
// sets; the test finds their files through the same home's places.
struct KitProcessTest : ::testing::Test
{
    qvtest::TempHome home;
    platform::Places places = home.places();
    KitPaths paths { places };

    juce::File socketFile() const { return places.runtimeFolderPath().getChildFile ("kit.sock"); }
    juce::File mailbox (const char* name) const { return paths.getTempDirectory().getChildFile (name); }

    // The kit's state files all live below the Sibelius folder.
    void startHub (KitProcess& kit)
    {
        ASSERT_TRUE (kit.started);
        ASSERT_TRUE (qvtest::runUntil ([this] { return socketFile().exists(); }, 5000));
    }
};
} // namespace

TEST_F (KitProcessTest, ASecondLaunchHandsItsCommandLineOverAndTheFirstActsOnIt)
{
    KitProcess first ({ "--hub" });
    startHub (first);

    KitProcess second ({ "--hub" });
    ASSERT_TRUE (second.exitsWithin (3000));
    EXPECT_EQ (second.exitCode(), 0u);
    EXPECT_TRUE (first.isRunning());

    // The running kit purges and quits when a later launch asks it to.
    KitProcess third ({ "--purge-host-plugins" });
    ASSERT_TRUE (third.exitsWithin (3000));
    EXPECT_EQ (third.exitCode(), 0u);
    EXPECT_TRUE (first.exitsWithin (5000));
    EXPECT_EQ (first.exitCode(), 0u);
    EXPECT_FALSE (socketFile().exists());
}

TEST_F (KitProcessTest, WithSibeliusRunningAPlainLaunchReadsTheMailboxAndQuitsWithTheHost)
{
    home.createSibeliusFolder();
    paths.getTempDirectory().createDirectory();
    mailbox ("hostOutbox.txt").replaceWithText ("H1:ZZZ.USER_TRIGGER|{}\r\n");

    auto sibelius = std::make_unique<qvtest::FakeProcess> ("Sibelius");
    KitProcess kit ({});
    ASSERT_TRUE (kit.started);

    const auto taken = [this] (int id) {
        return [this, id] { return mailbox ("guestCommState.txt").loadFileAsString().endsWith ("lastReceived=H" + juce::String (id)); };
    };
    ASSERT_TRUE (qvtest::runUntil (taken (1), 5000));

    // The engine plug-in appends a line and launches the kit again: the
    // running kit reads the mailbox.
    mailbox ("hostOutbox.txt").replaceWithText ("H1:ZZZ.USER_TRIGGER|{}\r\nH2:ZZZ.USER_TRIGGER|{}\r\n");
    KitProcess relaunch ({});
    ASSERT_TRUE (relaunch.exitsWithin (3000));
    EXPECT_TRUE (qvtest::runUntil (taken (2), 3000));
    EXPECT_TRUE (kit.isRunning());

    sibelius.reset();
    EXPECT_TRUE (kit.exitsWithin (4000));
    EXPECT_TRUE (mailbox ("Comm").existsAsFile()); // written at shutdown
    EXPECT_TRUE (paths.getTempDirectory().getChildFile ("AppState.xml").existsAsFile());
}

TEST_F (KitProcessTest, TheRequestFileIsTakenByTheRunningKit)
{
    KitProcess first ({ "--hub" });
    startHub (first);

    const auto request = getOpenRequestFile (places);
    request.replaceWithText ("{\"v\": 1, \"product\": \"tvr\"}");
    KitProcess second ({});
    ASSERT_TRUE (second.exitsWithin (3000));
    EXPECT_TRUE (qvtest::runUntil ([&] { return ! request.exists(); }, 3000));
    EXPECT_TRUE (first.isRunning());
}

TEST_F (KitProcessTest, TheInstallerWritesTheEngineWithTheKitsOwnPathEscaped)
{
    // A kit installed under a folder whose name holds quotes and a backslash.
    const auto folder = home.getHome().getChildFile ("It's \\ \"here\"");
    ASSERT_TRUE (folder.createDirectory());
    const auto kitCopy = folder.getChildFile ("quorvia-tools");
    ASSERT_TRUE (juce::File (QV_KIT_EXECUTABLE).copyFileTo (kitCopy));
    kitCopy.setExecutePermission (true);
    home.createSibeliusFolder();

    KitProcess installer ({ "--from-installer" }, kitCopy.getFullPathName());
    ASSERT_TRUE (installer.exitsWithin (20000));
    EXPECT_EQ (installer.exitCode(), 0u);

    const auto installed = paths.getKitRoot().getChildFile ("KWE.plg").loadFileAsString();
    const auto escaped = kitCopy.getFullPathName().replace ("\\", "\\\\").replace ("'", "\\'").replace ("\"", "\\\"");
    EXPECT_TRUE (installed.contains ("return '" + escaped + "';")) << installed.substring (0, 400);
    EXPECT_TRUE (installed.contains ("\r\n"));
    EXPECT_TRUE (paths.getKitRoot().getChildFile ("QV_Oxtera.plg").existsAsFile());
    EXPECT_FALSE (paths.getKitRoot().getChildFile ("QV_Corvent.plg").exists());
}
