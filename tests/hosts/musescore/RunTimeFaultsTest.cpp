#include "tests/hosts/musescore/TestPlugins.h"

#include <gtest/gtest.h>

namespace
{
using qvhosts::line;
using qvhosts::MuseScoreStandIn;

// A text with a FileIO and a timer whose onRun runs the body, then quits
// when quits is true; the body's first line is line 12.
struct FaultRun
{
    juce::var run (const juce::String& body, bool quits = true, int timeLimitMs = 10000)
    {
        plugin = qvhosts::writePlugin (folder.get(), "Plugin",
                                       "import QtQuick 2.0\nimport MuseScore 3.0\nimport FileIO 3.0\n\nMuseScore {\n    property string statusText: \"\"\n"
                                       "    FileIO { id: file }\n    Timer { id: later; interval: 1; onTriggered: { try { laterWork(); } catch (e) { statusText = \"later \" + e.name; } quit(); } }\n"
                                       "    function own() { return 1; }\n    function callOwn() { return ownn(); }\n"
                                       "    onRun: {\n"
                                       + body + (quits ? "\n        quit();\n    }\n}\n" : "\n    }\n}\n"));
        MuseScoreStandIn::RunOptions options;
        options.score = qvhosts::smallScore();
        options.timeLimitMs = timeLimitMs;
        return host.run (plugin, options);
    }

    juce::String at (int lineNumber) const { return "file://" + plugin.getFullPathName() + ":" + juce::String (lineNumber) + ": "; }

    qvtest::TempFolder folder;
    MuseScoreStandIn host { folder / "host" };
    juce::File plugin;
};
} // namespace

// A fault the engine raises and the text catches is an error of the run,
// with the file and line where it was raised: the text goes on (here it
// keeps what it caught and quits), but the run has failed. It used to leave
// the record's errors empty.
TEST (MuseScoreRunTimeFaults, AFaultTheTextCatchesIsRecordedWithItsPlace)
{
    const struct
    {
        const char* statement;
        int line;        // where the fault is raised
        const char* fault;
    } cases[] = {
        { "ownn()", 12, "ReferenceError: ownn is not defined" },
        { "callOwn()", 10, "ReferenceError: ownn is not defined" },
        { "var x; x.y = 1", 12, "TypeError: " },
        { "var n = null; n.x", 12, "TypeError: " },
        { "new Array(-1)", 12, "RangeError: " },
        { "decodeURIComponent('%')", 12, "URIError: " },
        { "file.sorce = \"/tmp/x\"", 12, "Error: Cannot assign to non-existent property \"sorce\"" },
        { "curScore.selectoin.isRange", 12, "Score has no member 'selectoin' (MuseScore would answer undefined)" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.statement);
        FaultRun r;
        const auto record = r.run (juce::String ("        try { ") + c.statement + "; } catch (e) { statusText = \"caught \" + e.name; }");
        EXPECT_EQ (record["end"].toString(), "quit") << line (record);
        ASSERT_EQ (record["errors"].size(), 1) << line (record);
        EXPECT_TRUE (record["errors"][0].toString().startsWith (r.at (c.line) + c.fault)) << line (record);
        EXPECT_TRUE (record["statusTexts"][1].toString().startsWith ("caught ")) << line (record);
    }

    // Caught again after a rethrow, and caught in a timer's handler.
    FaultRun again;
    auto record = again.run ("        try { try { ownn(); } catch (e) { throw e; } } catch (e2) { statusText = \"twice\"; }");
    ASSERT_EQ (record["errors"].size(), 1) << line (record);
    EXPECT_EQ (record["errors"][0].toString(), again.at (12) + "ReferenceError: ownn is not defined");
    FaultRun later;
    record = later.run ("        later.start();", false);
    EXPECT_EQ (record["end"].toString(), "quit") << line (record);
    ASSERT_EQ (record["errors"].size(), 1) << line (record);
    EXPECT_EQ (record["errors"][0].toString(), later.at (8) + "ReferenceError: laterWork is not defined");
    EXPECT_EQ (record["statusTexts"][1].toString(), "later ReferenceError");
}

// What the text throws itself and catches is its own: no error of the run.
// A text that reads "catch (e) {" in a string or a comment keeps it as it is.
TEST (MuseScoreRunTimeFaults, WhatTheTextThrowsItselfIsItsOwn)
{
    FaultRun r;
    const auto record = r.run ("        try { throw new Error(\"mine\"); } catch (e) { statusText = e.message; }\n"
                               "        try { throw \"text\"; } catch (e) { statusText = e; }\n"
                               "        // catch (e) { a comment }\n"
                               "        statusText = \"catch (e) { }\" + /catch \\(e\\) \\{\"/.source;");
    EXPECT_EQ (record["end"].toString(), "quit") << line (record);
    EXPECT_EQ (record["errors"].size(), 0) << line (record);
    EXPECT_EQ (line (record["statusTexts"]), R"(["", "mine", "text", "catch (e) { }catch \\(e\\) \\{\""])");
}

// A fault nothing catches ends the handler it was raised in, and the run
// with it: the record holds it once, with its place, and is written at once
// rather than at the time limit. A refusal of the stand-in nothing catches
// is recorded once, at the text's line.
TEST (MuseScoreRunTimeFaults, AFaultNothingCatchesEndsTheRunAtOnce)
{
    const struct
    {
        const char* statement;
        const char* fault;
    } cases[] = {
        { "ownn()", "ReferenceError: ownn is not defined" },
        { "file.sorce = \"/tmp/x\"", "Error: Cannot assign to non-existent property \"sorce\"" },
        { "var x; x.y = 1", "TypeError: " },
        { "curScore.selectoin.isRange", "Score has no member 'selectoin' (MuseScore would answer undefined)" },
        { "curScore.newCursor().rewindToTick()", "Cursor.rewindToTick(tick) takes 1 argument, given 0" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.statement);
        FaultRun r;
        const auto began = juce::Time::getMillisecondCounterHiRes();
        const auto record = r.run (juce::String ("        ") + c.statement + ";", true, 20000);
        EXPECT_LT (juce::Time::getMillisecondCounterHiRes() - began, 15000.0);
        EXPECT_EQ (record["end"].toString(), "fault") << line (record);
        ASSERT_EQ (record["errors"].size(), 1) << line (record);
        EXPECT_TRUE (record["errors"][0].toString().startsWith (r.at (12) + c.fault)) << line (record);
    }
}
