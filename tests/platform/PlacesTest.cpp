/*
 * Checks where Places puts the kit's folders and that its runtime folder ends up private, using
 * real folders under a temporary home. The variables count at the moment a Places is made, so a
 * test sets or clears them first.
 */
#include "platform/Places.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace platform;

TEST (Places, FollowTheXdgVariables)
{
    qvtest::TempHome home;
    const auto places = Places::fromEnvironment();
    EXPECT_EQ (places.sibeliusUserFolder(), home.getConfig().getChildFile ("Avid/Sibelius"));
    EXPECT_EQ (places.userFontsFolder(), home.getHome().getChildFile (".local/share/fonts"));
    EXPECT_EQ (places.applicationsFolder().getFileName(), "Quorvia Tools");
    EXPECT_EQ (places.runtimeFolderPath(), home.getRuntime().getChildFile ("quorvia"));

    ::unsetenv ("XDG_RUNTIME_DIR");
    // The Places made earlier keeps its answer after the variable is gone; a new one falls back to
    // the folder under the home.
    EXPECT_EQ (places.runtimeFolderPath(), home.getRuntime().getChildFile ("quorvia")) << "read once, when made";
    EXPECT_EQ (Places::fromEnvironment().runtimeFolderPath(), home.getHome().getChildFile (".cache/quorvia/run"));
}

TEST (Places, RuntimeFolderIsCreatedPrivate)
{
    qvtest::TempHome home;
    ::unsetenv ("XDG_RUNTIME_DIR"); // the fallback place has parents to create
    const auto secure = Places::fromEnvironment().secureRuntimeFolder();
    ASSERT_TRUE (secure.ok()) << secure.errorText();
    const auto folder = secure.get();
    ASSERT_TRUE (folder.isDirectory());

    struct stat st {};
    ASSERT_EQ (::stat (folder.getFullPathName().toRawUTF8(), &st), 0);
    // The mask drops the file type that st_mode also carries: a folder's 040700 compares as 0700.
    EXPECT_EQ (st.st_mode & 0777, 0700u);
}

TEST (Places, RuntimeFolderThatIsALinkIsRefused)
{
    qvtest::TempHome home;
    qvtest::TempFolder elsewhere;
    // The link leads to a real folder, so a check that followed it would find nothing wrong.
    ASSERT_TRUE (elsewhere.get().createSymbolicLink (home.places().runtimeFolderPath(), true));

    const auto secure = home.places().secureRuntimeFolder();
    EXPECT_FALSE (secure.ok());
    EXPECT_TRUE (secure.errorText().contains ("not a folder"));
}

TEST (Places, RuntimeFolderOpenToOthersIsClosed)
{
    qvtest::TempHome home;
    const auto path = home.places().runtimeFolderPath();
    // The folder exists beforehand, so a private mode at creation is not enough: 0777 has to be
    // narrowed to 0700.
    ASSERT_TRUE (path.createDirectory());
    ::chmod (path.getFullPathName().toRawUTF8(), 0777);

    const auto secure = home.places().secureRuntimeFolder();
    ASSERT_TRUE (secure.ok() && secure->isDirectory()) << secure.errorText();
    struct stat st {};
    ::stat (path.getFullPathName().toRawUTF8(), &st);
    EXPECT_EQ (st.st_mode & 0777, 0700u);
}
