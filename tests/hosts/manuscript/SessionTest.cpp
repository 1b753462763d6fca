/*
 * Runs whole plug-ins through Session: each test writes plug-in text in memory or takes the sample
 * files, loads it, calls methods by plug-in and method name, and compares the value, the error or
 * the session's record with exact text. Loading has to come before calling, since a call looks its
 * plug-in up by name among those loaded. Properties, changed data, traces and touched files are
 * held per session, so each test starts from a new one. Plug-in text goes through
 * mstest::pluginText, and results that are arrays or dictionaries are compared as JSON.
 */
#include "tests/hosts/manuscript/Dictionary.h"
#include "tests/hosts/manuscript/JsonBridge.h"
#include "tests/hosts/manuscript/TestPlugins.h"
#include "tests/support/TestSupport.h"

#include <thread>

using manuscript::Session;
using manuscript::Value;

namespace
{
const juce::File samples = juce::File (QV_MANUSCRIPT_DIR).getChildFile ("samples");

TEST (ManuScriptSession, SamplePluginWritesAppendsReadsAndCallsAnotherByName)
{
    qvtest::TempFolder folder;
    Session session;
    // loadFile returns its errors rather than throwing; ADD_FAILURE reports them and lets the loop
    // go on, so one run shows the problems of both files.
    for (const auto* name : { "Sample.plg", "SampleLibrary.plg" })
        for (const auto& error : session.loadFile (samples.getChildFile (name)))
            ADD_FAILURE() << error.toString();
    EXPECT_TRUE (session.check().empty());

    const auto result = session.call ("Sample", "WriteLog", { Value::text (folder.get().getFullPathName()) });
    // An ASSERT, because the comparisons below mean nothing when the call failed; the script's
    // error becomes the failure message.
    ASSERT_TRUE (result.returned()) << result.error.toString();
    EXPECT_EQ (mstest::json (result.value), R"(["line 1", "line 2", "line 3", "count=6", "4 lines", "one line"])");

    const auto log = folder / "sample-log.txt";
    // Four lines with three newlines between them and none after the last, which agrees with the
    // "4 lines" in the returned array.
    EXPECT_EQ (log.loadFileAsString(), "line 1\nline 2\nline 3\ncount=6");
    std::vector<juce::String> touched;
    // Only the file name is kept from each path, as the temporary folder has no fixed name to
    // compare with.
    for (const auto& touch : session.getRecord().files)
        touched.push_back (touch.action + " " + juce::File (touch.path).getFileName());
    EXPECT_EQ (touched, (std::vector<juce::String> { "created sample-log.txt", "appended sample-log.txt", "appended sample-log.txt",
                                                     "appended sample-log.txt", "appended sample-log.txt", "read sample-log.txt" }));

    EXPECT_EQ (session.call ("Sample", "Quote").value.getText(), "Hello from \"Sample\", \"quoted\" and \\'");
}

TEST (ManuScriptSession, PropertiesAndDataLiveWhileThePluginStaysLoaded)
{
    Session session;
    // Count is plug-in data that starts as the text 0. Bump adds 1 to it and sets the property
    // only while that is still null, so the first call gives "1 yes" and the second, working on
    // the changed Count, "2 yes".
    const auto text = mstest::pluginText ({ { "Count", "0" },
                                            { "Bump", "() {\n\tCount = Count + 1;\n\tif (Self._property:started = null) {\n\t\tSelf._property:started = 'yes';\n\t}\n"
                                                      "\treturn Count & ' ' & Self._property:started;\n}" } });
    mstest::loadOk (session, "P", text);
    EXPECT_EQ (session.call ("P", "Bump").value.getText(), "1 yes");
    EXPECT_EQ (session.call ("P", "Bump").value.getText(), "2 yes");

    mstest::loadOk (session, "P", text); // Sibelius reloads the plug-in
    // Loading under the same name replaces the plug-in and its data: had Count lived on, this
    // third call would answer "3 yes".
    EXPECT_EQ (session.call ("P", "Bump").value.getText(), "1 yes");

    for (const auto& error : session.loadFile (samples.getChildFile ("Sample.plg")))
        ADD_FAILURE() << error.toString();
    EXPECT_EQ (session.call ("Sample", "Remember", { Value::text ("a") }).value.getInteger(), 1);
    EXPECT_EQ (session.call ("Sample", "Remember", { Value::text ("b") }).value.getInteger(), 2);
    EXPECT_EQ (session.call ("Sample", "Recall").value.getText(), "b (2 calls)");
}

TEST (ManuScriptSession, AttachedMethodsRunInThePluginThatAttachedThem)
{
    Session session;
    // SetMethod ties the name who to Make_who with Lib as its plug-in. Make_who declares the
    // dictionary as its parameter although d.who() passes nothing.
    mstest::loadOk (session, "Lib", mstest::pluginText ({ { "Make", "() {\n\td = CreateDictionary();\n\td.SetMethod('who', Self, 'Make_who');\n\treturn d;\n}" },
                                                          { "Make_who", "(this) {\n\tSelf._property:asked = 'yes';\n\treturn 'Lib';\n}" },
                                                          { "Asked", "() {\n\treturn Self._property:asked;\n}" } }));
    mstest::loadOk (session, "App", mstest::pluginText ({ { "Run", "() {\n\td = Lib.Make();\n\treturn d.who();\n}" } }));
    EXPECT_TRUE (session.check().empty());

    EXPECT_EQ (session.call ("App", "Run").value.getText(), "Lib");
    // The property is the real proof of where the method ran: with App as Self, "Lib" would still
    // come back above, but Lib's own property would be null here.
    EXPECT_EQ (session.call ("Lib", "Asked").value.getText(), "yes");
}

TEST (ManuScriptSession, AnEntryPointCallsAnyPluginByNameWithJsonArguments)
{
    Session session;
    // @pluginName and @methodName take the plug-in and the method from the text in those
    // variables, so one entry point reaches plug-ins its source never mentions.
    mstest::loadOk (session, "Engine", mstest::pluginText ({ { "callMethod", "(msgId, pluginName, methodName, arg) {\n\tr = CreateDictionary('msgId', msgId);\n"
                                                                              "\tr.methodRes = @pluginName.@methodName(arg);\n\treturn r;\n}" } }));
    mstest::loadOk (session, "QV_Tool", mstest::pluginText ({ { "count", "(arg) {\n\treturn arg.items.Length & ':' & arg.dataStr;\n}" },
                                                              { "nothing", "(arg) {\n\treturn null;\n}" } }));

    juce::var arg;
    ASSERT_TRUE (juce::JSON::parse (R"({"dataStr": "1;2", "items": [1, 2, 3]})", arg).wasOk());
    auto result = session.call ("Engine", "callMethod", { Value::integer (7), Value::text ("QV_Tool"), Value::text ("count"), manuscript::JsonBridge::fromJson (session.getHost(), arg) });
    ASSERT_TRUE (result.returned()) << result.error.toString();
    // Three items, a colon, then dataStr unchanged: "3:1;2".
    EXPECT_EQ (mstest::json (result.value), R"({"msgId": 7, "methodRes": "3:1;2"})");

    result = session.call ("Engine", "callMethod", { Value::integer (8), Value::text ("QV_Tool"), Value::text ("nothing"), Value() });
    // A null result is still stored, so methodRes is present as null instead of being left out.
    EXPECT_EQ (mstest::json (result.value), R"({"msgId": 8, "methodRes": null})");

    result = session.call ("Engine", "callMethod", { Value::integer (9), Value::text ("QV_Gone"), Value::text ("count"), Value() });
    ASSERT_EQ (result.outcome, manuscript::CallResult::Outcome::failed);
    // The place is counted in the plug-in's text, not in the method: the statement stands on the
    // method's third line but the file's fourth, and column 2 follows its one tab.
    EXPECT_EQ (result.error.toString(), "Engine.plg:4:2: callMethod: @pluginName names the plug-in 'QV_Gone', which is not loaded");
}

TEST (ManuScriptSession, APluginWithASyntaxErrorIsNotLoaded)
{
    Session session;
    mstest::loadOk (session, "P", mstest::pluginText ({ { "Run", "() {\n\treturn 1;\n}" } }));
    // The semicolon after "return 1" is missing. The failed load also takes away the good P loaded
    // just before, so no old copy keeps answering calls.
    EXPECT_FALSE (session.load ("P", mstest::pluginText ({ { "Run", "() {\n\treturn 1\n}" } })).empty());
    EXPECT_FALSE (session.isLoaded ("P"));

    const auto result = session.call ("P", "Run");
    ASSERT_EQ (result.outcome, manuscript::CallResult::Outcome::failed);
    EXPECT_EQ (result.error.message, "no plug-in named 'P' is loaded");

    mstest::loadOk (session, "Q", mstest::pluginText ({ { "Run", "() {\n\treturn 1;\n}" } }));
    EXPECT_EQ (session.call ("Q", "Walk").error.message, "the plug-in Q has no method 'Walk'");
    EXPECT_EQ (session.call ("Q", "Run", { Value::integer (1) }).error.message, "Q.Run takes 0 arguments but was given 1");
    // This text is as well formed as Q's, yet load returns errors for it: a syntax error is not
    // the sole ground for refusing a plug-in.
    EXPECT_FALSE (session.load ("utils", mstest::pluginText ({ { "Pos", "() {\n\treturn 1;\n}" } })).empty());
}

TEST (ManuScriptSession, SessionsShareNothingAcrossThreads)
{
    const auto text = mstest::pluginText ({ { "Sum", "(n, tag) {\n\ts = 0;\n\tfor i = 0 to n {\n\t\ts = s + i;\n\t}\n"
                                                     "\tif (Self._property:tag = null) {\n\t\tSelf._property:tag = tag;\n\t}\n"
                                                     "\tTrace(Self._property:tag);\n\treturn s;\n}" } });
    // Each thread writes only the elements at its own index, and they are read after both joins,
    // so no lock is needed.
    std::vector<juce::String> traces[2];
    int64_t sums[2] = {};
    std::vector<std::thread> threads;
    for (int t = 0; t < 2; ++t)
    {
        // t is captured by value because the loop changes it while the threads run; the rest is
        // shared by reference.
        threads.emplace_back ([&, t] {
            Session session;
            session.load ("P", text);
            for (int round = 0; round < 20; ++round)
                sums[t] = session.call ("P", "Sum", { Value::integer (20000 + t), Value::text ("thread " + juce::String (t)) }).value.getInteger();
            traces[t] = session.getRecord().traces;
        });
    }
    for (auto& thread : threads)
        thread.join();

    for (int t = 0; t < 2; ++t)
    {
        const int64_t n = 20000 + t;
        // The loop in Sum stops before n, so the total is 0 + 1 + ... + (n - 1): 199990000 for
        // 20000 and 200010000 for 20001. Different limits make a mixed-up result show.
        EXPECT_EQ (sums[t], n * (n - 1) / 2);
        EXPECT_EQ (traces[t], std::vector<juce::String> (20, "thread " + juce::String (t)));
    }
}

TEST (ManuScriptSession, CyclesBetweenObjectsEndWithTheSession)
{
    // A weak pointer watches the dictionary without keeping it alive. The two dictionaries hold
    // each other, so reference counts alone would never free them; the session has to break the
    // cycle when it ends.
    std::weak_ptr<manuscript::Object> engine;
    {
        Session session;
        mstest::loadOk (session, "E", mstest::pluginText ({ { "Start", "() {\n\tengine = CreateDictionary();\n\tcomm = CreateDictionary('engine', engine);\n"
                                                                       "\tengine.comm = comm;\n\tSelf._property:engine = engine;\n\treturn engine;\n}" } }));
        engine = session.call ("E", "Start").value.getObject();
        EXPECT_FALSE (engine.expired());
    }
    EXPECT_TRUE (engine.expired());
}
} // namespace
