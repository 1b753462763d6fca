/*
 * Covers how the MuseScore plug-in folder is located, how MuseScore is recognised as present, and
 * which plug-in folders a purge may delete. Settings files are written into a temporary home, and
 * the engine functions then read them through the same Places object, so each test sets the scene
 * on disk first and asks afterwards. The purge tests build marked and unmarked folders with one
 * helper and look at what is left.
 */
#include "engine/install/MuseScoreSupport.h"
#include "platform/Places.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

namespace
{
juce::File settingsFile (const platform::Places& places, const char* name)
{
    auto f = places.museScoreSettingsFolder().getChildFile (name);
    // A fresh home has no settings folder, and replaceWithText does not create missing parents.
    f.getParentDirectory().createDirectory();
    return f;
}

// A plug-in folder holding "sub/file.qml"; a marked one as the installer
// leaves it, with the record of what it wrote.
juce::File makePluginFolder (const juce::File& parent, const juce::String& name, bool marked)
{
    const auto folder = parent.getChildFile (name);
    folder.getChildFile ("sub").createDirectory();
    folder.getChildFile ("sub/file.qml").replaceWithText ("x");
    if (marked)
    {
        // The record names the top-level entry "sub", not the file inside it; the purge removes
        // that entry with its contents. The last argument keeps the line end as a bare LF, since
        // replaceWithText writes CR LF by default.
        folder.getChildFile (engine::museScoreInstallRecordFileName).replaceWithText ("sub\n", false, false, "\n");
        folder.getChildFile (engine::museScoreMarkerFileName).replaceWithText ("ZLT");
    }
    return folder;
}
} // namespace

TEST (MuseScoreSettings, FindsThePluginsFolderLine)
{
    struct Case
    {
        const char* text;
        const char* expected;
    };
    // The key is the last part of the name after a slash or backslash, in upper or lower case, and
    // must match whole: myPluginsFolder does not count. A matching pair of quotes is stripped, but
    // a lone quote is kept as the value. Comment lines and a line without a key are skipped. The
    // first match wins even when its value is relative, as "rel/path" shows.
    const Case cases[] = {
        { "[application]\napplication\\paths\\myPlugins=\"/home/u/My Plugins\"\n", "/home/u/My Plugins" },
        { "MYPLUGINS = '/p' ", "/p" },
        { "paths/myplugins=/q", "/q" },
        { "myPluginsFolder=/x\nother=1", "" },
        { "; myPlugins=/c\n# myPlugins=/d\n=/e\n", "" },
        { "myPlugins=\"\nmyPlugins=/later", "\"" },
        { "a/myPlugins=rel/path\nmyPlugins=/second", "rel/path" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        EXPECT_EQ (engine::readMyPluginsSetting (c.text), c.expected);
    }
}

TEST (MuseScoreSettings, ARelativeValueLetsTheNextFileDecide)
{
    qvtest::TempHome home;
    const auto places = home.places();
    // With no settings file at all, the default below the documents folder applies.
    EXPECT_EQ (engine::getMuseScore4UserPluginsDir (places), places.documentsFolder().getChildFile ("MuseScore4/Plugins"));

    // The reader itself would return "Plugins" here; it is the folder lookup that turns a relative
    // value down and goes on to MuseScore Studio.ini, whose absolute path then wins over the
    // default.
    settingsFile (places, "MuseScore4.ini").replaceWithText ("[application]\napplication\\paths\\myPlugins=Plugins\n", false, false, "\n");
    settingsFile (places, "MuseScore Studio.ini").replaceWithText ("[application]\napplication\\paths\\myPlugins=\"" + home.getHome().getFullPathName() + "/MSPlugins\"\n", false, false, "\n");
    EXPECT_EQ (engine::getMuseScore4UserPluginsDir (places), home.getHome().getChildFile ("MSPlugins"));
}

TEST (MuseScoreSettings, DocumentsFolderFollowsUserDirs)
{
    qvtest::TempHome home;
    const auto places = home.places();
    EXPECT_EQ (places.documentsFolder(), home.getHome().getChildFile ("Documents"));
    home.getConfig().createDirectory();
    home.getConfig().getChildFile ("user-dirs.dirs").replaceWithText ("# written by xdg-user-dirs-update\nXDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n", false, false, "\n");
    // The Places object made before the file existed gives the new answer, so the folder is looked
    // up on each call, with $HOME replaced by the temporary home.
    EXPECT_EQ (places.documentsFolder(), home.getHome().getChildFile ("Dokumente"));
}

TEST (MuseScorePresence, FromDocumentsConfiguredFolderOrInstalledApplication)
{
    qvtest::TempHome home;
    const auto places = home.places();
    EXPECT_FALSE (engine::isMuseScore4Present (places));

    // Only MuseScore Studio, installed for this user alone.
    const auto apps = places.dataFolder().getChildFile ("applications");
    apps.createDirectory();
    apps.getChildFile ("org.musescore.MuseScoreStudio.desktop").replaceWithText ("[Desktop Entry]\n", false, false, "\n");
    EXPECT_TRUE (engine::isMuseScore4Present (places));
    // Takes the first sign of MuseScore away again, so that the last check can only succeed
    // through the configured folder.
    apps.deleteRecursively();

    // A configured folder that does not exist yet, whose parent does.
    settingsFile (places, "MuseScore4.ini").replaceWithText ("myPlugins=" + home.getHome().getFullPathName() + "/New/Plugins\n", false, false, "\n");
    EXPECT_FALSE (engine::isMuseScore4Present (places));
    // Creates New but not New/Plugins: the parent alone is enough to count as present.
    home.getHome().getChildFile ("New").createDirectory();
    EXPECT_TRUE (engine::isMuseScore4Present (places));
}

TEST (MuseScorePurge, RemovesOnlyMarkedFoldersAndLinksAsLinks)
{
    qvtest::TempHome home;
    const auto places = home.places();
    qvtest::TempFolder outside;
    const auto configured = home.getHome().getChildFile ("Configured");
    settingsFile (places, "MuseScore4.ini").replaceWithText ("myPlugins=" + configured.getFullPathName() + "\n", false, false, "\n");
    // The settings point elsewhere, yet the purge must clean this default folder as well as the
    // configured one.
    const auto defaultDir = engine::getDefaultMuseScore4UserPluginsDir (places);

    const auto ours = makePluginFolder (configured, "Zeltran", true);
    const auto hidden = makePluginFolder (configured, ".Hidden", true);
    const auto users = makePluginFolder (configured, "UsersOwn", false);
    // The target carries a marker and a record of its own, so a purge that followed the link would
    // empty it and the checks below would notice.
    const auto linkedTarget = makePluginFolder (outside.get(), "Elsewhere", true);
    const auto link = configured.getChildFile ("Linked");
    ASSERT_TRUE (linkedTarget.createSymbolicLink (link, true));
    const auto inDefault = makePluginFolder (defaultDir, "Zeltran", true);

    EXPECT_TRUE (engine::purgeMarkedMuseScorePlugins (places));
    EXPECT_FALSE (ours.exists());
    EXPECT_FALSE (hidden.exists());
    // exists() looks through a link to its target, so a link left dangling would be seen only by
    // isSymbolicLink().
    EXPECT_FALSE (link.exists() || link.isSymbolicLink());
    EXPECT_FALSE (inDefault.exists());
    EXPECT_TRUE (users.getChildFile ("sub/file.qml").existsAsFile());
    EXPECT_TRUE (linkedTarget.getChildFile ("sub/file.qml").existsAsFile()) << "a link's target is never entered";
    EXPECT_TRUE (linkedTarget.getChildFile (engine::museScoreMarkerFileName).existsAsFile());
}

TEST (MuseScorePurge, AMissingFolderIsNothingToDo)
{
    qvtest::TempHome home;
    // A folder that is not there counts as success, so a caller need not check for it first.
    EXPECT_TRUE (engine::purgeMarkedMuseScorePluginsIn (home.getHome().getChildFile ("absent")));
}
