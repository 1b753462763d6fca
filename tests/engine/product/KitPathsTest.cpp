#include "engine/product/KitPaths.h"
#include "platform/Places.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

namespace
{
using FolderOf = juce::File (platform::Places::*)() const;

struct NamedFolder
{
    const char* name;
    FolderOf folder;
};

// Every place that derives from the user's roots.
const NamedFolder userFolders[] = {
    { "home", &platform::Places::home },
    { "configFolder", &platform::Places::configFolder },
    { "dataFolder", &platform::Places::dataFolder },
    { "sibeliusUserFolder", &platform::Places::sibeliusUserFolder },
    { "userFontsFolder", &platform::Places::userFontsFolder },
    { "applicationsFolder", &platform::Places::applicationsFolder },
    { "museScoreSettingsFolder", &platform::Places::museScoreSettingsFolder },
    { "trashFolder", &platform::Places::trashFolder },
    { "documentsFolder", &platform::Places::documentsFolder },
    { "runtimeFolderPath", &platform::Places::runtimeFolderPath },
};
} // namespace

// The kit's files follow the places handed in, whatever the environment says.
TEST (KitPaths, LieBelowThePlacesTheyAreMadeFrom)
{
    qvtest::TempHome environmentHome;
    qvtest::TempFolder elsewhere;
    const platform::Places places ({ .home = elsewhere.get(),
                                     .config = elsewhere / "conf",
                                     .data = elsewhere / "data",
                                     .runtime = elsewhere / "run" });
    const KitPaths paths (places);

    EXPECT_EQ (paths.getSibeliusFolder(), elsewhere / "conf/Avid/Sibelius");
    EXPECT_EQ (paths.getKitRoot(), elsewhere / "conf/Avid/Sibelius/Plugins/(S) Quorvia Tools");
    EXPECT_EQ (paths.getTempDirectory(), paths.getKitRoot().getChildFile ("App/temp"));
    EXPECT_EQ (paths.getLogDirectory(), paths.getKitRoot().getChildFile ("log"));
    EXPECT_FALSE (paths.isSibeliusPresent());
    environmentHome.createSibeliusFolder();
    EXPECT_FALSE (paths.isSibeliusPresent()) << "the environment's Sibelius folder is not this user's";

    EXPECT_EQ (places.userFontsFolder(), elsewhere / "data/fonts");
    EXPECT_EQ (places.trashFolder(), elsewhere / "data/Trash");
    EXPECT_EQ (places.documentsFolder(), elsewhere / "Documents");
    EXPECT_EQ (places.applicationEntryFolders (true)[0], elsewhere / "data/applications");
}

// A child of juce::File() is a file at the file system's root: services
// handed down without places must not make the kit write into "/".
TEST (Places, WithoutRootsEveryPlaceIsInvalid)
{
    const platform::Places none;
    for (const auto& f : userFolders)
        EXPECT_EQ ((none.*f.folder)(), juce::File()) << f.name;
    for (const auto& entryFolder : none.applicationEntryFolders (true))
        EXPECT_EQ (entryFolder, juce::File());

    const KitPaths paths (none);
    for (const auto& f : { paths.getSibeliusFolder(), paths.getKitRoot(), paths.getTempDirectory(), paths.getLogDirectory() })
        EXPECT_EQ (f, juce::File()) << f.getFullPathName();
    EXPECT_FALSE (paths.isSibeliusPresent());

    const auto folder = none.secureRuntimeFolder();
    EXPECT_FALSE (folder.ok());
    EXPECT_FALSE (folder.errorText().isEmpty());
}

// The kit processes a test starts read the test home from the environment;
// in-process code is handed the test home's places. Both must agree.
TEST (Places, ATestHomeHandsOutThePlacesItsEnvironmentNames)
{
    qvtest::TempHome home;
    const auto handed = home.places();
    const auto read = platform::Places::fromEnvironment();
    for (const auto& f : userFolders)
        EXPECT_EQ ((handed.*f.folder)(), (read.*f.folder)()) << f.name;
}
