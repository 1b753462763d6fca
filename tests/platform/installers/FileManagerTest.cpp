/*
 * Moves items to the trash of a temporary home and checks the pair that each move leaves: the item
 * under files and its record under info, both with the same base name. A link is trashed as a
 * link, so its target stays where it was.
 */
#include "platform/FileManager.h"
#include "platform/Places.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

TEST (Trash, ItemsMoveWithTheirRecordUnderFreeNames)
{
    qvtest::TempHome home;
    const auto folder = home.getHome().getChildFile ("My Stuff%");
    folder.getChildFile ("inner").createDirectory();
    ASSERT_TRUE (platform::fileManager::moveToTrash (folder, home.places()));
    EXPECT_FALSE (folder.exists());

    const auto trash = home.places().trashFolder();
    EXPECT_TRUE (trash.getChildFile ("files/My Stuff%/inner").isDirectory());
    const auto info = trash.getChildFile ("info/My Stuff%.trashinfo").loadFileAsString();
    // Only the record's path is percent-encoded (a space as %20, % as %25); the names on disk stay
    // as they are. The comparison stops before the date, which differs with each run.
    EXPECT_TRUE (info.startsWith ("[Trash Info]\nPath=" + home.getHome().getFullPathName().replace (" ", "%20") + "/My%20Stuff%25\nDeletionDate=")) << info;

    folder.createDirectory();
    ASSERT_TRUE (platform::fileManager::moveToTrash (folder, home.places()));
    // The first item still holds the plain name, so the item and its record both take the suffix "
    // 2" and stay a pair.
    EXPECT_TRUE (trash.getChildFile ("files/My Stuff% 2").isDirectory());
    EXPECT_TRUE (trash.getChildFile ("info/My Stuff% 2.trashinfo").existsAsFile());

    EXPECT_FALSE (platform::fileManager::moveToTrash (home.getHome().getChildFile ("absent"), home.places()));
}

TEST (Trash, ALinkMovesAsTheLink)
{
    qvtest::TempHome home;
    const auto target = home.getHome().getChildFile ("target");
    target.getChildFile ("kept").createDirectory();
    const auto link = home.getHome().getChildFile ("link");
    ASSERT_TRUE (target.createSymbolicLink (link, true));

    ASSERT_TRUE (platform::fileManager::moveToTrash (link, home.places()));
    EXPECT_TRUE (target.getChildFile ("kept").isDirectory());
    EXPECT_TRUE (home.places().trashFolder().getChildFile ("files/link").isSymbolicLink());
}
