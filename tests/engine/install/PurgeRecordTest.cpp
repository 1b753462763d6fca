// The purge of the kit's MuseScore plug-in folders, with an install record as
// anyone who can write the folder may leave it.

#include "engine/install/MuseScoreSupport.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

// The record's lines were each turned into a path and asked about twice, so
// a record of one name repeated cost two system calls a line (16 MB: 45 s);
// and a line "~" named the user's home folder, which went with the rest.
TEST (PurgeRecord, OnlyTheEntriesTheFolderHoldsAndTheRecordNamesGoEachOnce)
{
    qvtest::TempHome home;
    const auto homeFile = home.getHome().getChildFile ("letter.txt");
    ASSERT_TRUE (homeFile.replaceWithText ("the user's"));
    qvtest::TempFolder outside;
    ASSERT_TRUE (outside.get().getChildFile ("kept.txt").replaceWithText ("outside"));

    const auto plugins = home.getHome().getChildFile ("Plugins");
    const auto folder = plugins.getChildFile ("Zeltran");
    ASSERT_TRUE (folder.getChildFile ("sub").createDirectory());
    for (const char* name : { "Zeltran.qml", "sub/file.qml", "~", "spaced.qml", "mine.txt" })
        ASSERT_TRUE (folder.getChildFile ("./" + juce::String (name)).replaceWithText ("x"));
    ASSERT_TRUE (outside.get().createSymbolicLink (folder.getChildFile ("linked"), true));
    ASSERT_TRUE (folder.getChildFile (engine::museScoreMarkerFileName).replaceWithText ("ZLT"));

    // One name a hundred thousand times, names of no entry, names that would
    // leave the folder, CR LF and blanks around a name.
    const auto record = juce::String::repeatedString ("Zeltran.qml\n", 100000)
                        + "sub\r\n~\r\n spaced.qml \n  linked\t\nmissing.qml\n..\n.\n../Zeltran\n/etc\n" + outside.get().getFullPathName()
                        + "\n\n";
    ASSERT_TRUE (folder.getChildFile (engine::museScoreInstallRecordFileName).replaceWithText (record, false, false, nullptr));

    EXPECT_TRUE (engine::purgeMarkedMuseScorePluginsIn (plugins));

    juce::StringArray left;
    for (const auto& f : folder.findChildFiles (juce::File::findFilesAndDirectories, false, "*"))
        left.add (f.getFileName());
    EXPECT_EQ (left, juce::StringArray ("mine.txt")); // the user's own, which the record does not name
    EXPECT_EQ (homeFile.loadFileAsString(), "the user's");
    EXPECT_EQ (outside.get().getChildFile ("kept.txt").loadFileAsString(), "outside"); // the link went as a link
}
