/*
 * Runs the installers against a temporary home and checks both what lands on disk and what the
 * report says of it. A host counts only if its folder is there, so the tests create the Sibelius
 * and MuseScore folders first, run the install and then read the files and the status. They cover
 * a full run, a run without Sibelius, a failed write and a home with no hosts, and end with the
 * escaping of paths for QML.
 */
#include "engine/install/HostPluginInstallReport.h"
#include "engine/install/ProductInstallers.h"
#include "engine/install/KitInstallers.h"
#include "engine/product/KitPaths.h"
#include "engine/product/ProductMgr.h"
#include "engine/product/ProductRegistry.h"
#include "platform/Places.h"
#include "platform/ProcessRunner.h"
#include "tests/engine/product/FakeProduct.h"
#include "tests/engine/product/TestServices.h"
#include "tests/engine/install/InstallTestSupport.h"
#include "tests/engine/install/SequenceFixture.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

using qvtest::SequenceFixture;

TEST (InstallSequence, InstallsEveryHostFileAndReportsIt)
{
    SequenceFixture fx;
    fx.home.createSibeliusFolder();
    fx.makeMuseScorePresent();
    fx.root().createDirectory();
    // Two leftovers to be cleared: a file under the older prefix of a tool that is installed now,
    // and one of a tool that gets no plugin file. Neither is in the list compared below.
    fx.root().getChildFile ("OXT_Oxtera.plg").replaceWithText ("legacy");
    fx.root().getChildFile ("QV_Corvent.plg").replaceWithText ("put here by hand");
    fx.mgr.getOrCreateProduct ("OXT"); // live before the run, so it stays

    engine::installHostPluginsForAllProducts (fx.mgr);

    const auto kwe = qvtest::rawText (fx.root().getChildFile ("KWE.plg"));
    EXPECT_TRUE (kwe.isNotEmpty());
    // The placeholder in the engine's file must have been replaced by a path.
    EXPECT_FALSE (kwe.contains ("[NUV_APP_PATH]"));

    juce::StringArray installed;
    for (const auto& f : fx.root().findChildFiles (juce::File::findFiles, false, "*.plg"))
        installed.add (f.getFileName());
    installed.sort (false);
    EXPECT_EQ (installed, juce::StringArray ({ "KWE.plg", "QV_Brevon.plg", "QV_Kelvra.plg", "QV_Lyrvane.plg", "QV_Morvel.plg",
                                               "QV_Omvelle.plg", "QV_Oxtera.plg", "QV_Quellan.plg", "QV_Sayvel.plg",
                                               "QV_Tembrel.plg", "QV_Tovrin.plg", "QV_Vardex.plg", "QV_Vinsker.plg",
                                               "QV_Zeltran.plg" }));
    // With the CR LF pairs removed, no newline may be left, so the file has no bare LF.
    EXPECT_FALSE (qvtest::rawText (fx.root().getChildFile ("QV_Oxtera.plg")).replace ("\r\n", "").containsChar ('\n'));

    const auto zeltran = fx.museScorePlugins().getChildFile ("Zeltran");
    EXPECT_TRUE (zeltran.getChildFile ("temp").isDirectory());
    EXPECT_EQ (qvtest::rawText (zeltran.getChildFile (".quorvia-kit")), "ZLT");
    const auto qml = qvtest::rawText (zeltran.getChildFile ("Zeltran.qml"));
    // The plugin has to start the kit, which in this test is the running test program. Its path is
    // compared in escaped form, as it stands inside a QML string literal.
    const auto exe = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getFullPathName();
    EXPECT_TRUE (qml.contains ("\"" + engine::escapeForQmlStringLiteral (exe) + "\"")) << qml;
    EXPECT_FALSE (fx.museScorePlugins().getChildFile ("Quellan").exists());

    for (const auto* name : { "Tovrin", "Omvelle" })
        EXPECT_TRUE (fx.places.applicationsFolder().getChildFile (juce::String (name) + ".app/Contents/Info.plist").existsAsFile()) << name;
    EXPECT_TRUE (fx.places.applicationsFolder().getChildFile ("Tovrin.app/Contents/Resources/AppIcon.icns").existsAsFile());

    const auto status = fx.status();
    EXPECT_FALSE ((bool) status["hasErrors"]) << engine::HostPluginInstallReport::getLogFile (fx.paths).loadFileAsString();
    // Zeltran counts twice, for its Sibelius file and its MuseScore plugin, and TVR twice, for its
    // Sibelius file and its launcher.
    EXPECT_EQ ((int) status["products"]["ZLT"]["successes"], 2);
    EXPECT_EQ ((int) status["products"]["TVR"]["successes"], 2);
    EXPECT_EQ (status["products"]["KWE"]["label"].toString(), "Engine");

    const auto jq = platform::systemProcessRunner().run (
        { "jq", "-r", ".products | keys | join(\" \")", engine::HostPluginInstallReport::getStatusFile (fx.paths).getFullPathName() }, 10000);
    ASSERT_TRUE (platform::endedWithZero (jq)) << platform::outputOf (jq);
    // jq sorts the keys. The 14 codes match the 14 plugin files above, the engine's KWE among
    // them.
    EXPECT_EQ (jq->output.trim(), "BRV KR KWE LV MV OMV OXT QLN SYV TB TVR VD VNK ZLT");

    EXPECT_EQ (fx.mgr.getLiveCodes(), juce::StringArray ({ "OXT" })) << "tools made for the run are released";
}

TEST (InstallSequence, WithoutSibeliusOnlyTheOtherHostsAreInstalled)
{
    SequenceFixture fx;
    fx.makeMuseScorePresent();
    engine::installHostPluginsForAllProducts (fx.mgr);

    EXPECT_FALSE (fx.root().getChildFile ("KWE.plg").exists());
    const auto status = fx.status();
    // A missing host leaves no entry, rather than a failed one. ZLT therefore drops from two
    // attempts to the one for MuseScore, and OMV has only its launcher.
    EXPECT_FALSE (status["products"].hasProperty ("KWE"));
    EXPECT_FALSE (status["products"].hasProperty ("OXT"));
    EXPECT_EQ ((int) status["products"]["ZLT"]["attempts"], 1);
    EXPECT_EQ ((int) status["products"]["OMV"]["attempts"], 1);
}

TEST (InstallSequence, AFailedWriteIsReportedAndKeepsTheOlderFile)
{
    SequenceFixture fx;
    fx.home.createSibeliusFolder();
    fx.root().getChildFile ("QV_Lyrvane.plg").createDirectory(); // the new file cannot replace a folder
    // A file inside keeps the folder from being empty, so it cannot simply be swapped for the new
    // file.
    fx.root().getChildFile ("QV_Lyrvane.plg/inside").create();
    fx.root().getChildFile ("OXT_Lyrvane.plg").replaceWithText ("older");

    engine::HostPluginInstallReport::beginSession (fx.paths);
    // The failing code comes first to show that the run goes on: OXT is still installed after it,
    // though the answer is false for the whole call. NOPE, an unknown code, is passed over without
    // an entry in the report.
    EXPECT_FALSE (ProductInstallers (fx.mgr).installRequiredSibeliusPluginFiles ({ "LV", "NOPE", "OXT" }));
    const auto log = engine::HostPluginInstallReport::buildLogText();
    engine::HostPluginInstallReport::endSession();

    // The file under the older prefix goes only once its successor is written. As that write
    // failed, the user keeps a working plugin.
    EXPECT_TRUE (fx.root().getChildFile ("OXT_Lyrvane.plg").existsAsFile());
    EXPECT_TRUE (fx.root().getChildFile ("QV_Oxtera.plg").existsAsFile());
    // The reason carries the system's own error text, here the one for EISDIR, indented to stand
    // under the path.
    EXPECT_TRUE (log.contains ("  Sibelius  FAIL " + fx.root().getChildFile ("QV_Lyrvane.plg").getFullPathName()
                               + "\n                 PLG file was not written: " + juce::String (std::strerror (EISDIR)) + "\n"))
        << log;
    EXPECT_FALSE (log.contains ("NOPE"));
    EXPECT_EQ (juce::JSON::parse (qvtest::rawText (engine::HostPluginInstallReport::getStatusFile (fx.paths)))["failedProductCodes"],
               juce::var (juce::Array<juce::var> { "LV" }));
}

TEST (InstallSequence, NothingToDoWithoutTheHosts)
{
    SequenceFixture fx;
    // An absent host is no error, so the three calls answer true, and they do not create the
    // host's folders on the way.
    EXPECT_TRUE (ProductInstallers (fx.mgr).installEnginePlgFile());
    EXPECT_TRUE (ProductInstallers (fx.mgr).installRequiredSibeliusPluginFiles ({ "OXT" }));
    EXPECT_TRUE (ProductInstallers (fx.mgr).installRequiredMuseScorePluginFiles ({ "ZLT" }));
    EXPECT_FALSE (fx.paths.getSibeliusFolder().exists());
    EXPECT_FALSE (fx.museScorePlugins().exists());
}

TEST (QmlEscaping, PathsLandSafelyInAStringLiteral)
{
    struct Case
    {
        const char* in;
        const char* out;
    };
    const Case cases[] = {
        { "/opt/Quorvia Tools/quorvia-tools", "/opt/Quorvia Tools/quorvia-tools" },
        { "/a\"b'c\\d", "/a\\\"b\\'c\\\\d" },
        { "/a\nb\rc\td\x01", "/a\\nb\\rc\\td\\u0001" },
        { "/caf\xc3\xa9/\xe2\x80\xa8", "/caf\xc3\xa9/\\u2028" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.in);
        // fromUTF8 is needed on both sides, since the plain juce::String constructor expects ASCII
        // and the last case has multi-byte characters.
        EXPECT_EQ (engine::escapeForQmlStringLiteral (juce::String::fromUTF8 (c.in)), juce::String::fromUTF8 (c.out));
    }
}
