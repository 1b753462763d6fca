/*
 * Checks the reading of sectioned key=value text files from a folder of the kit. Each test writes
 * its files under a temporary home, loads them by name without the .txt ending, and then looks
 * values up by file, section and key. Loading has to come before any lookup, and a lookup that
 * finds nothing gives an empty string.
 */
#include "engine/product/KitPaths.h"
#include "engine/text/TextDirDatabase.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

namespace
{
void writeDatabase (const KitPaths& paths, const juce::String& name, const juce::String& text)
{
    const auto file = paths.getKitRoot().getChildFile ("Preferences").getChildFile (name + ".txt");
    file.getParentDirectory().createDirectory();
    // The null line ending makes JUCE keep the text's own breaks, which these tests need because
    // they mix \r\n, \n and \r.
    file.replaceWithText (text, false, false, nullptr);
}
} // namespace

TEST (TextDatabase, ReadsSectionsKeysAndValuesAsTheFileHasThem)
{
    qvtest::TempHome home;
    const KitPaths paths (home.places());
    writeDatabase (paths, "automation",
                   "\xef\xbb\xbf"
                   "orphan=1\r\n"
                   "[[ Main ]]\r\n"
                   "speed = 3\r\n"
                   "=nokey\r\n"
                   "no pair here\r\n"
                   "url=a=b\r\n"
                   "  dup=first  \r\n"
                   "\r\n"
                   "[Other]\n"
                   "dup=other\n"
                   "[Main]\r"
                   "dup=later\r");

    core::db::TextDirDatabase db (paths.getKitRoot(), "Preferences");
    EXPECT_EQ (db.getVarFromMap ("automation", "Main", "url"), "") << "nothing is found before loading";
    ASSERT_TRUE (db.loadFileToMap ("automation"));

    struct Case
    {
        const char* section;
        const char* key;
        const char* value;
    };
    // Spaces around "=" belong to the key and the value, so "speed " finds " 3" and "speed" finds
    // nothing. Only the first "=" splits, which leaves "a=b" for url. [[ Main ]] and [Main] are
    // one section, where the later dup wins, but section names keep their case.
    const Case cases[] = {
        { "Main", "speed ", " 3" }, { "Main", "speed", "" },   { "Main", "url", "a=b" },   { "Main", "dup", "later" },
        { "Other", "dup", "other" }, { "Main", "", "" }, { "", "orphan", "" }, { "main", "url", "" },
        { "Main", "no pair here", "" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.section) + "/" + c.key);
        EXPECT_EQ (db.getVarFromMap ("automation", c.section, c.key), c.value);
    }

    auto& file = db.getCreateFileDatabase ("automation");
    EXPECT_EQ (file.getDatabaseFile(), paths.getKitRoot().getChildFile ("Preferences/automation.txt"));
    EXPECT_TRUE (file.getCreateSection ("New").empty());
}

TEST (TextDatabase, MissingFilesLoadEmptyAndLeaveAnUnloadedDatabase)
{
    qvtest::TempHome home;
    const KitPaths paths (home.places());
    core::db::TextDirDatabase db (paths.getKitRoot(), "Preferences");
    EXPECT_FALSE (db.fileExists ("absent"));
    // Loading a missing file also returns true, so success does not prove that a file was there.
    EXPECT_TRUE (db.loadFileToMap ("absent"));
    EXPECT_EQ (db.getVarFromMap ("absent", "Main", "k"), "");

    // A reload replaces what an earlier load found.
    writeDatabase (paths, "prefs", "[Main]\nk=1\n");
    ASSERT_TRUE (db.loadFileToMap ("prefs"));
    EXPECT_EQ (db.getVarFromMap ("prefs", "Main", "k"), "1");
    writeDatabase (paths, "prefs", "[Main]\n");
    db.loadFileToMap ("prefs");
    EXPECT_EQ (db.getVarFromMap ("prefs", "Main", "k"), "");
}
