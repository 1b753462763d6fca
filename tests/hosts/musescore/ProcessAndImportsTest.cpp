#include "engine/install/KitInstallers.h"
#include "resources/EmbeddedResources.h"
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

juce::StringArray statusTexts (const juce::var& record)
{
    juce::StringArray texts;
    if (const auto* list = record["statusTexts"].getArray())
        for (const auto& t : *list)
            texts.add (t.toString());
    return texts;
}

// The runtime refuses a module version the stand-in does not provide, so the
// lint must too: qmllint alone takes any version of a module it finds.
TEST (MuseScoreImports, AVersionTheModulesDoNotProvideFailsTheLint)
{
    struct Case
    {
        const char* import;
        bool ok;
    };
    const Case cases[] = {
        { "import MuseScore 3.0", true },
        { "import MuseScore 9.9", false },
        { "import MuseScore 3.5", false }, // a later minor version than the module has
        { "import MuseScore 2.0", false },
        { "import MuseScore", false }, // Qt 5 needs the version
        { "import FileIO 4.0", false },
    };
    qvtest::TempFolder folder;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.import);
        const juce::String text = juce::String ("import QtQuick 2.0\n") + c.import + "\n\nMuseScore {\n    onRun: quit()\n}\n";
        const auto file = qvhosts::writePlugin (folder.get(), "Imports", text);
        const auto lint = MuseScoreStandIn::lint (file);
        EXPECT_EQ (lint.ok, c.ok) << lint.output;
        if (! c.ok)
        {
            EXPECT_TRUE (lint.warnings.joinIntoString ("\n").contains ("Imports.qml:2:")) << lint.output;
        }
    }
}

// A start fails as MuseScore's process object reports it: errorOccurred
// from the event loop, and waitForFinished answering false; a program that
// can run is started (here only pretended: no --allow-start).
TEST (MuseScoreProcess, AStartThatCannotRunIsReportedInTime)
{
    qvtest::TempFolder work;
    const auto notExecutable = work / "plain.txt";
    notExecutable.replaceWithText ("text");
    const auto script = work / "kit";
    script.replaceWithText ("#!/bin/sh\n", false, false, "\n");
    script.setExecutePermission (true);

    struct Case
    {
        juce::String program;
        juce::String status;
        bool failed;
    };
    const Case cases[] = {
        { (work / "missing").getFullPathName(), "failed 0 false", true },
        { work.get().getFullPathName(), "failed 0 false", true }, // a folder
        { notExecutable.getFullPathName(), "failed 0 false", true },
        { script.getFullPathName(), "started true", false },
        { "sh", "started true", false }, // found on PATH
    };
    MuseScoreStandIn host (work / "host");
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.program.toStdString());
        const auto qml = qvhosts::writePlugin (work.get(), "Start", R"(import QtQuick 2.0
import MuseScore 3.0

MuseScore {
    id: root
    property string statusText: ""
    property bool finished: false
    QProcess {
        id: program
        onStarted: { root.statusText = "started " + root.finished; root.quit(); }
        onErrorOccurred: function(error) { root.statusText = "failed " + error + " " + root.finished; root.quit(); }
    }
    onRun: {
        program.start(")" + c.program + R"(");
        finished = program.waitForFinished(5000);
    }
}
)");
        ASSERT_TRUE (MuseScoreStandIn::lint (qml).ok) << MuseScoreStandIn::lint (qml).output;
        MuseScoreStandIn::RunOptions options;
        options.timeLimitMs = 4000;
        const auto record = host.run (qml, options);
        EXPECT_EQ (record["end"].toString(), "quit") << dump (record);
        EXPECT_EQ (statusTexts (record).joinIntoString ("|"), "|" + c.status) << dump (record);
        EXPECT_EQ (static_cast<bool> (record["processes"][0]["failed"]), c.failed) << dump (record);
        EXPECT_FALSE (static_cast<bool> (record["processes"][0]["started"])) << dump (record);
    }
}

// Zeltran's plug-in, installed for a kit path, run once under the stand-in.
struct ZeltranLaunch : ::testing::Test
{
    qvtest::TempFolder work;
    MuseScoreStandIn host { work / "host" };
    juce::File folder = work / "Plugins/Zeltran";

    juce::var runFor (const juce::String& exePath, bool allowStart, int timeLimitMs)
    {
        folder.getChildFile ("temp").createDirectory();
        const auto bytes = resources::load ("musescore/Zeltran/Zeltran.qml");
        const auto text = juce::String::fromUTF8 ((const char*) bytes.data(), (int) bytes.size());
        const auto qml = qvhosts::writePlugin (folder, "Zeltran", engine::museScorePluginText (text, exePath));
        const auto lint = MuseScoreStandIn::lint (qml);
        EXPECT_TRUE (lint.ok) << lint.output;
        MuseScoreStandIn::RunOptions options;
        options.allowStart = allowStart;
        options.timeLimitMs = timeLimitMs;
        return host.run (qml, options);
    }

    // A stand-in kit that writes down its arguments, one a line.
    juce::File makeKit (const juce::File& program, const juce::File& argsFile)
    {
        program.getParentDirectory().createDirectory();
        program.replaceWithText ("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" + argsFile.getFullPathName() + "'\n", false, false, "\n");
        program.setExecutePermission (true);
        return program;
    }
};

// The run ends before the plug-in's 5 s wait would: the failure has to come
// from the process itself, not from the wait running out.
TEST_F (ZeltranLaunch, AKitThatCannotStartShowsCouldNotLaunchBeforeTheWaitEnds)
{
    const auto record = runFor ((work / "no-kit/quorvia-tools").getFullPathName(), true, 4000);
    const auto texts = statusTexts (record);
    EXPECT_TRUE (texts.contains ("Could not launch Zeltran.")) << dump (record);
    EXPECT_FALSE (texts.joinIntoString ("|").contains ("Launched")) << dump (record);
    EXPECT_TRUE (static_cast<bool> (record["processes"][0]["failed"])) << dump (record);
    EXPECT_EQ (record["errors"].size(), 0) << dump (record);
}

TEST_F (ZeltranLaunch, AKitThatStartsShowsLaunched)
{
    const auto argsFile = work / "arguments.txt";
    const auto kit = makeKit (work / "kit/quorvia-tools", argsFile);
    const auto record = runFor (kit.getFullPathName(), true, 4000);
    const auto texts = statusTexts (record);
    EXPECT_TRUE (texts.contains ("Launched Zeltran. Waiting for copy or paste…")) << dump (record);
    EXPECT_FALSE (texts.contains ("Could not launch Zeltran.")) << dump (record);
    EXPECT_TRUE (static_cast<bool> (record["processes"][0]["started"])) << dump (record);
    EXPECT_TRUE (qvtest::runUntil ([&] { return argsFile.loadFileAsString().contains ("ZLT"); }, 10000));
}

// On Linux a backslash is part of a file name, not a separator: the
// installed plug-in launches the kit at the path as written.
TEST_F (ZeltranLaunch, ABackslashInTheKitPathStaysABackslash)
{
    const auto argsFile = work / "arguments.txt";
    const auto kit = makeKit (work.get().getChildFile ("Quorvia\\Tools").getChildFile ("quorvia-tools"), argsFile);
    ASSERT_TRUE (kit.getFullPathName().contains ("\\"));
    const auto record = runFor (kit.getFullPathName(), true, 4000);
    EXPECT_EQ (record["processes"][0]["program"].toString(), kit.getFullPathName()) << dump (record);
    EXPECT_TRUE (statusTexts (record).contains ("Launched Zeltran. Waiting for copy or paste…")) << dump (record);
    EXPECT_TRUE (qvtest::runUntil ([&] { return argsFile.loadFileAsString().contains ("ZLT"); }, 10000));
}
} // namespace
