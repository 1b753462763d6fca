#include "engine/install/HostPluginInstallReport.h"
#include "engine/install/KitInstallers.h"
#include "engine/install/ProductInstallers.h"
#include "engine/product/ProductMgr.h"
#include "engine/product/ProductRegistry.h"
#include "tests/engine/product/FakeProduct.h"
#include "tests/engine/product/TestServices.h"
#include "tests/hosts/musescore/TestPlugins.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

namespace
{
using qvhosts::MuseScoreStandIn;

juce::String dump (const juce::var& v)
{
    return juce::JSON::toString (v, true);
}

// The kit with every tool, installing into a MuseScore that is present.
struct Kit
{
    Kit()
    {
        nuv_registerAllProducts();
        mgr.setServices (services.services());
        services.places.documentsFolder().getChildFile ("MuseScore4").createDirectory();
    }

    juce::File installAll()
    {
        engine::HostPluginInstallReport::beginSession (services.paths());
        EXPECT_TRUE (ProductInstallers (mgr).installRequiredMuseScorePluginFiles (registry.getCodes()));
        engine::HostPluginInstallReport::endSession();
        return services.places.documentsFolder().getChildFile ("MuseScore4/Plugins");
    }

    qvtest::TempHome home;
    qvtest::TestServices services { home };
    qvtest::NullActionSender sender;
    ProductRegistry registry;
    ProductMgr mgr { sender, registry };
};

// What a shipped text does when run: start the kit for its tool with
// MuseScore as the host and its own temp folder, then quit; a text that
// serves its tool's mailbox keeps running until MuseScore ends it.
void expectSummons (const juce::var& record, const juce::String& program, const juce::String& code,
                    const juce::File& pluginFolder, bool started)
{
    const bool serves = code == "ZLT";
    EXPECT_EQ (record["end"].toString(), serves ? "timeLimit" : "quit") << dump (record);
    EXPECT_EQ (record["errors"].size(), 0) << dump (record);
    ASSERT_EQ (record["processes"].size(), 1) << dump (record);
    const auto process = record["processes"][0];
    EXPECT_EQ (process["program"].toString(), program);
    EXPECT_EQ (dump (process["arguments"]),
               dump (qvhosts::textList ({ "--open-product", code, "--host", "musescore", "--comm-dir",
                                              pluginFolder.getChildFile ("temp").getFullPathName() })));
    EXPECT_EQ (static_cast<bool> (process["started"]), started) << dump (record);
}

TEST (MuseScoreShippedPlugins, EveryInstalledTextLintsAndSummonsTheKit)
{
    Kit kit;
    const auto plugins = kit.installAll();
    qvtest::TempFolder work;
    MuseScoreStandIn host (work / "host");
    const auto exe = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getFullPathName();

    juce::StringArray tools;
    for (const auto& qml : plugins.findChildFiles (juce::File::findFiles, true, "*.qml"))
    {
        const auto folder = qml.getParentDirectory();
        const auto code = folder.getChildFile (".quorvia-kit").loadFileAsString();
        tools.add (folder.getFileName());
        SCOPED_TRACE (qml.getFullPathName().toStdString());

        const auto lint = MuseScoreStandIn::lint (qml);
        EXPECT_TRUE (lint.ok) << lint.output;
        MuseScoreStandIn::RunOptions options;
        options.timeLimitMs = 1500;
        expectSummons (host.run (qml, options), exe, code, folder, false);
    }
    EXPECT_TRUE (tools.contains ("Zeltran")) << tools.joinIntoString (", ").toStdString();
}

TEST (MuseScoreShippedPlugins, PathsWithQuotesBackslashesAndUrlCharactersStillLintAndStartTheKit)
{
    Kit kit;
    qvtest::TempFolder work;
    MuseScoreStandIn host (work / "host");

    // On Linux the backslash is part of the folder's name, and the
    // installed text keeps it; the small program stands in for the kit and
    // writes down its arguments.
    const auto exePath = (work / "ki\"t\\bin/quorvia-tools").getFullPathName();
    const auto program = juce::File (exePath);
    const auto argsFile = work / "arguments.txt";
    program.getParentDirectory().createDirectory();
    // Written aside and renamed: the test reads the file once it ends a
    // line, which the first of the lines would otherwise do alone.
    const auto args = argsFile.getFullPathName();
    program.replaceWithText ("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" + args + ".part' && mv '" + args + ".part' '" + args + "'\n", false, false, "\n");
    program.setExecutePermission (true);

    // The plug-in finds its temp folder through a URL: "#" and "%" must
    // come back from it too.
    const auto plugins = work / "Plug\"ins\\dir #%20";
    // Every text the kit carries, installed or not yet.
    juce::StringArray checked;
    for (const auto& code : kit.registry.getCodes())
    {
        auto* tool = kit.mgr.getOrCreateProduct (code);
        if (tool == nullptr || tool->getMuseScorePluginContents().isEmpty())
            continue;
        SCOPED_TRACE (code.toStdString());
        const auto folder = plugins.getChildFile (tool->getInternalName());
        folder.getChildFile ("temp").createDirectory();
        const auto qml = qvhosts::writePlugin (folder, tool->getInternalName(),
                                               engine::museScorePluginText (tool->getMuseScorePluginContents(), exePath));

        const auto lint = MuseScoreStandIn::lint (qml);
        EXPECT_TRUE (lint.ok) << lint.output;
        argsFile.deleteFile();
        MuseScoreStandIn::RunOptions options;
        options.allowStart = true;
        options.timeLimitMs = 1500;
        expectSummons (host.run (qml, options), program.getFullPathName(), code, folder, true);
        EXPECT_TRUE (qvtest::runUntil ([&] { return argsFile.loadFileAsString().endsWithChar ('\n'); }, 10000));
        const juce::StringArray expected { "--open-product", code, "--host", "musescore", "--comm-dir",
                                           folder.getChildFile ("temp").getFullPathName() };
        EXPECT_EQ (juce::StringArray::fromLines (argsFile.loadFileAsString().trimEnd()), expected);
        checked.add (code);
    }
    EXPECT_TRUE (checked.contains ("ZLT")) << checked.joinIntoString (", ");
}
} // namespace
