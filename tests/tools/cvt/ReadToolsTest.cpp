/*
 * Drives ReadTools with JSON text and checks what comes back, from the tool definitions to the
 * formatted answers. Arguments are parsed first; local tools then go through runLocal, while tools
 * that need Sibelius are tested in two halves, the request that would be sent and the formatting
 * of a canned answer. Script tests are split the same way, into payloads and runner answers.
 * Property order is part of what is checked, because the key lists and the one-line JSON texts are
 * compared whole. The tests share no state.
 */
#include "tools/cvt/contract/ReadTools.h"

#include "tools/cvt/catalog/ObjectCatalog.h"
#include "tools/cvt/selfcheck/PipelineSelfCheck.h"

#include <gtest/gtest.h>

namespace
{
using cvt::ReadTools;
using juce::var;

var parse (const char* json) { return juce::JSON::parse (juce::String (json)); }
// Parses the answer back into a var, so checks made through this helper ignore spacing. Tests that
// care about the exact text call runLocal themselves.
var run (const char* tool, const char* args) { return juce::JSON::parse (ReadTools::runLocal (tool, parse (args), cvt::runPipelineSelfCheck)); }

// Returns the names in the order the object holds them, which is the order they were added, so a
// comparison with a fixed list checks the order too. A var that is not an object, such as the
// result of a failed parse, gives an empty array and so differs from an expected list of names.
juce::StringArray keys (const var& object)
{
    juce::StringArray out;
    if (auto* o = object.getDynamicObject())
        for (const auto& p : o->getProperties())
            out.add (p.name.toString());
    return out;
}

// The developer tools must stay out of this list. The names are collected in the loop and compared
// once at the end, so a new, renamed or moved tool fails on the last line.
TEST (ReadToolsSpecs, OrdinaryToolsInOrderAllLocalAndStrict)
{
    juce::StringArray names;
    for (const auto& spec : ReadTools::all())
    {
        names.add (spec.name);
        EXPECT_TRUE (spec.local) << spec.name;
        const auto definition = ReadTools::buildToolDefinition (spec);
        // Nothing may be added beside these keys, at this level or in the function object below,
        // without updating the lists.
        EXPECT_EQ (keys (definition), juce::StringArray ({ "type", "function" }));
        EXPECT_EQ (keys (definition["function"]), juce::StringArray ({ "name", "description", "strict", "parameters" }));
        EXPECT_TRUE ((bool) definition["function"]["strict"]);
        const auto& parameters = definition["function"]["parameters"];
        EXPECT_FALSE (parameters.hasProperty ("description"));
        EXPECT_FALSE (parameters["properties"].hasProperty ("barNumbering"));
    }
    EXPECT_EQ (names, juce::StringArray ({ "searchInstrumentTypes", "searchSibeliusHelp", "describeObject", "lookupVocabulary", "lookupKnowledge", "findCommand", "findTechnique", "findConcept", "resolveTuplet" }));
}

TEST (ReadToolsSpecs, DescribeObjectParametersAreNullableAndRequired)
{
    // Held by value, because the definition is a temporary that is gone after this statement. The
    // copied var keeps the inner object alive through its reference count.
    const auto parameters = ReadTools::buildToolDefinition (*ReadTools::find ("describeObject"))["function"]["parameters"];
    EXPECT_EQ (keys (parameters["properties"]), juce::StringArray ({ "object", "group", "members" }));
    // All three properties are required although each may be null: a caller leaves one out by
    // sending null, not by omitting the key.
    EXPECT_EQ (juce::JSON::toString (parameters["required"], true), R"(["object", "group", "members"])");
    EXPECT_EQ (juce::JSON::toString (parameters["properties"]["object"]["type"], true), R"(["string", "null"])");
    EXPECT_EQ (juce::JSON::toString (parameters["properties"]["group"]["type"], true), R"(["string", "null"])");
    EXPECT_EQ (juce::JSON::toString (parameters["properties"]["members"]["type"], true), R"(["array", "null"])");
    EXPECT_EQ (juce::JSON::toString (parameters["properties"]["members"]["items"], true), R"({"type": "string"})");

    juce::StringArray kinds;
    for (const auto& id : cvt::ObjectCatalog::typeIds())
        kinds.add (id);
    // Without this stop, two empty lists would compare equal below and the test would prove
    // nothing.
    ASSERT_FALSE (kinds.isEmpty());
    juce::StringArray offered;
    // A null entry in the enum would turn into an empty string here and show up as an extra item
    // in the comparison.
    for (const auto& v : *parameters["properties"]["object"]["enum"].getArray())
        offered.add (v.toString());
    EXPECT_EQ (offered, kinds);
    EXPECT_FALSE ((bool) parameters["additionalProperties"]);
}

TEST (ReadToolsSpecs, FindResolvesDeveloperToolsOnlyWithTheSwitch)
{
    // The lookups with one argument below rely on the switch being off, so a build with it on
    // stops here at compile time.
    static_assert (! ReadTools::devToolsEnabled());
    EXPECT_EQ (ReadTools::find ("dev_getSelectedObjects"), nullptr);
    EXPECT_EQ (ReadTools::find ("dev_runScript"), nullptr);
    // ASSERT rather than EXPECT, since the next line dereferences the result.
    ASSERT_NE (ReadTools::find ("dev_getSelectedObjects", true), nullptr);
    // Not local means that the tool needs an answer from Sibelius instead of being run by
    // runLocal.
    EXPECT_FALSE (ReadTools::find ("dev_getSelectedObjects", true)->local);
    EXPECT_EQ (ReadTools::find ("nothingLikeThis", true), nullptr);
    // Names match by case: findcommand is unknown while findCommand is found.
    EXPECT_EQ (ReadTools::find ("findcommand"), nullptr);
    EXPECT_NE (ReadTools::find ("findCommand"), nullptr);

    const auto help = ReadTools::devHelpText();
    EXPECT_TRUE (help.startsWith ("Developer inspection. Ask a question after /dev, for example:\n/dev tell me the object information\n"));
    EXPECT_TRUE (help.contains ("/dev run M35 delete\n\nTools:\n- dev_getSelectedObjects - Developer inspection: "));
    // Picks out the line that ends at the last line break, then its first 22 characters: the dash,
    // the tool name and the spaces around it. The description after the name can change without
    // breaking the test.
    EXPECT_EQ (help.upToLastOccurrenceOf ("\n", false, false).fromLastOccurrenceOf ("\n", false, false).substring (0, 22), "- dev_runCatalogTests ");
}

TEST (ReadToolsRun, Tuplets)
{
    // Three notes in the time of two, each of 0.5 quarters. The played duration is right times
    // unit, 2 * 0.5 = 1.0, and the capacity is left times unit, 3 * 0.5 = 1.5.
    const auto triplet = run ("resolveTuplet", R"({"left": 3, "right": 2, "unit": 0.5})");
    EXPECT_EQ (keys (triplet), juce::StringArray ({ "left", "right", "unit", "playedDuration", "capacity", "notes", "note" }));
    EXPECT_DOUBLE_EQ ((double) triplet["playedDuration"], 1.0);
    EXPECT_DOUBLE_EQ ((double) triplet["capacity"], 1.5);
    ASSERT_EQ (triplet["notes"].size(), 3);
    // Positions count in written lengths, 0, 0.5 and 1.0, so the last note ends at the capacity of
    // 1.5 and not at the played duration of 1.0.
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_DOUBLE_EQ ((double) triplet["notes"][i]["position"], i * 0.5);
        EXPECT_DOUBLE_EQ ((double) triplet["notes"][i]["duration"], 0.5);
    }
    // Whole decimals count as integers.
    EXPECT_TRUE (run ("resolveTuplet", R"({"left": 5.0, "right": 4, "unit": 1})").hasProperty ("notes"));

    // In order: a left side of 1, equal sides, a right side of 16, a zero unit, a fractional
    // count, a count sent as text, and no arguments. The text "3" is refused although the decimal
    // 5.0 is accepted above. A refusal holds the error alone, with no half-filled tuplet fields
    // beside it.
    for (const auto* args : { R"({"left": 1, "right": 2, "unit": 0.5})", R"({"left": 3, "right": 3, "unit": 0.5})", R"({"left": 3, "right": 16, "unit": 0.5})", R"({"left": 3, "right": 2, "unit": 0})", R"({"left": 3.5, "right": 2, "unit": 1})", R"({"left": "3", "right": 2, "unit": 1})", "{}" })
    {
        SCOPED_TRACE (args);
        EXPECT_EQ (keys (run ("resolveTuplet", args)), juce::StringArray ({ "error" }));
    }
}

TEST (ReadToolsRun, SearchesAddHintsAndOffers)
{
    const auto noInstrument = run ("searchInstrumentTypes", R"({"query": "drum kit"})");
    EXPECT_EQ (juce::JSON::toString (noInstrument, true), R"({"matches": [], "hint": "No match. Try fewer or more general words (e.g. \"horn\" instead of \"french horn in f\")."})");
    // A null query is not a failed search: it returns a list of 15 types.
    EXPECT_EQ (run ("searchInstrumentTypes", R"({"query": null})")["matches"].size(), 15);

    // A query that finds nothing keeps its notes key with an empty array, so a reader can rely on
    // the key, and the hint is added after it.
    const auto noNote = run ("searchSibeliusHelp", R"({"query": "how do I"})");
    EXPECT_EQ (keys (noNote), juce::StringArray ({ "notes", "hint" }));
    EXPECT_EQ (noNote["notes"].size(), 0);

    // An offer comes with some results only: this search has one, while the keypad search below
    // finds notes without it.
    const auto merge = run ("searchSibeliusHelp", R"({"query": "merge voices"})");
    EXPECT_EQ (keys (merge), juce::StringArray ({ "notes", "offer" }));
    EXPECT_EQ (keys (run ("searchSibeliusHelp", R"({"query": "keypad layouts f7 f8 f9 f10"})")), juce::StringArray ({ "notes" }));
}

TEST (ReadToolsRun, DescribeObjectMembersAreCleanedBeforeTheCard)
{
    // The empty string, the number and the second "Title" are dropped, which leaves the same card
    // as asking for "Title" once. A null group counts as an empty one.
    const auto filtered = run ("describeObject", R"({"object": "Score", "group": null, "members": ["", 5, "Title", "Title"]})");
    // The expected card takes the same trip through JSON text as the tool's answer, so both sides
    // hold the value types that parsing produces.
    const auto expected = juce::JSON::parse (juce::JSON::toString (cvt::ObjectCatalog::describe ("Score", "", { "Title" }), true));
    EXPECT_EQ (juce::JSON::toString (filtered, true), juce::JSON::toString (expected, true));
    // Members sent as plain text instead of an array are ignored, and the answer is the whole
    // card. The group is missing here, which has the same effect as null.
    EXPECT_EQ (juce::JSON::toString (run ("describeObject", R"({"object": "Score", "members": "Title"})"), true),
               juce::JSON::toString (juce::JSON::parse (juce::JSON::toString (cvt::ObjectCatalog::describe ("Score", "", {}), true)), true));
}

TEST (ReadToolsRun, CatalogueToolsPassThroughAndUnknownNames)
{
    // Compared as text, so spacing and number formatting must also match: one line, with at most
    // 15 decimal places.
    EXPECT_EQ (ReadTools::runLocal ("findCommand", parse (R"({"query": "lock format"})"), cvt::runPipelineSelfCheck), juce::JSON::toString (cvt::ObjectCatalog::findCommand ("lock format"), true, 15));
    // The null query reaches the catalogue as an empty string.
    EXPECT_EQ (ReadTools::runLocal ("lookupVocabulary", parse (R"({"name": "durations", "query": null})"), cvt::runPipelineSelfCheck),
               juce::JSON::toString (cvt::ObjectCatalog::lookupVocabulary ("durations", ""), true, 15));
    // The quotes around the name are escaped, so the answer remains valid JSON.
    EXPECT_EQ (ReadTools::runLocal ("noSuchTool", {}, cvt::runPipelineSelfCheck), R"({"error": "unknown tool \"noSuchTool\""})");
}

TEST (ReadToolsRun, CatalogTestsAnswerThePipelineSelfCheck)
{
    // runLocal answers this developer tool without the switch that find asks for, and passes on
    // the callback's text unchanged. The self check runs twice here, so its text must be the same
    // from run to run.
    EXPECT_EQ (ReadTools::runLocal ("dev_runCatalogTests", {}, cvt::runPipelineSelfCheck), cvt::runPipelineSelfCheck());
}

TEST (HostReads, RequestsByTool)
{
    // Folds success and failure into one string, so a request that is refused by mistake shows its
    // error text in the failed comparison.
    const auto request = [] (const char* tool, const char* args)
    {
        const auto prepared = ReadTools::prepareHostRequest (tool, parse (args), {});
        return prepared.ok() ? juce::JSON::toString (prepared.get(), true) : "error: " + prepared.errorText();
    };
    // The limit of 40 is the number named in the truncation sentence of the next test, so the two
    // must change together.
    EXPECT_EQ (request ("dev_getSelectedObjects", "{}"), R"({"tool": "dev_getSelectedObjects", "maxItems": 40})");
    // A whole decimal is sent on as an integer, 5.0 as 5, and a null count is left out of the
    // request in the case below.
    EXPECT_EQ (request ("dev_probeScriptAccess", R"({"test": "loop", "count": 5.0})"), R"({"tool": "dev_probeScriptAccess", "test": "loop", "count": 5})");
    EXPECT_EQ (request ("dev_probeScriptAccess", R"({"test": "undo", "count": null})"), R"({"tool": "dev_probeScriptAccess", "test": "undo"})");
    // findCommand exists but runs locally, so as a host tool it is refused like an unknown name.
    EXPECT_EQ (request ("findCommand", "{}"), "error: unknown tool \"findCommand\"");
}

TEST (HostReads, SelectedObjectsFormatted)
{
    // Bars 5 and 6 both print as "5", which makes that printed number ambiguous, while bar 2 has a
    // printed number of its own.
    const auto context = parse (R"({"printedBars": ["1", "2", "3", "4", "5", "5"], "staffList": [{"staffNum": 1, "instrumentTopStaffNum": 1, "fullInstrumentName": "Flute", "label": "Flute"}]})");
    const auto answer = parse (R"({"success": true, "isPassage": true, "objectCount": 3, "firstBar": 2, "lastBar": 6, "staffNums": [1], "isSystemPassage": false, "truncated": true,
        "objects": [{"Type": "NoteRest", "bar": 6, "staffNum": 1, "pos": 384, "Duration": 85},
                    {"Type": "NoteRest", "bar": 2, "EndBarNumber": 6, "staffNum": 1, "pos": 512, "Duration": -85},
                    {"Type": "SystemTextItem", "bar": 0, "staffNum": 0}]})");
    const auto out = juce::JSON::parse (ReadTools::formatHostResult ("dev_getSelectedObjects", {}, answer, context));
    // The fields follow a fixed order of their own, not that of the answer: truncated comes first
    // there and last here. The success flag is not passed on.
    EXPECT_EQ (keys (out), juce::StringArray ({ "isPassage", "objectCount", "firstBar", "lastBar", "staffNums", "isSystemPassage", "objects", "note", "truncated" }));
    EXPECT_EQ (out["firstBar"].toString(), "2");
    // Since two bars print as "5", the internal number is added to tell them apart: 5/i6 is
    // internal bar 6.
    EXPECT_EQ (out["lastBar"].toString(), "5/i6");
    EXPECT_EQ (out["truncated"].toString(), "Only the first 40 objects are listed; click fewer objects or a shorter passage.");

    const auto& first = out["objects"][0];
    // The raw values stay, and the derived fields are appended after them.
    EXPECT_EQ (keys (first), juce::StringArray ({ "Type", "bar", "staffNum", "pos", "Duration", "barPrinted", "staff", "posQ", "durationQ" }));
    EXPECT_EQ (first["barPrinted"].toString(), "5/i6");
    EXPECT_EQ (first["staff"].toString(), "Flute (1)");
    // Sibelius counts 256 ticks to a quarter, so 384 / 256 = 1.5.
    EXPECT_DOUBLE_EQ ((double) first["posQ"], 1.5);
    // 85 / 256 = 0.33203, rounded to three decimals.
    EXPECT_DOUBLE_EQ ((double) first["durationQ"], 0.332);
    const auto& second = out["objects"][1];
    // A whole number of quarters is written as an integer, 512 / 256 = 2, and not as 2.0.
    EXPECT_TRUE (second["posQ"].isInt() || second["posQ"].isInt64());
    EXPECT_EQ ((int) second["posQ"], 2);
    // The sign of a negative duration survives the conversion.
    EXPECT_DOUBLE_EQ ((double) second["durationQ"], -0.332);
    EXPECT_EQ (second["endBarPrinted"].toString(), "5/i6");
    // Staff 0 stands for the system. Bar 0 has no printed number and the object carries no
    // position, so those derived fields are left out instead of being filled with zeros.
    const auto& system = out["objects"][2];
    EXPECT_EQ (system["staff"].toString(), "system");
    EXPECT_FALSE (system.hasProperty ("barPrinted"));
    EXPECT_FALSE (system.hasProperty ("posQ"));
}

TEST (HostReads, QuarterFieldsFromTicks)
{
    // The ticks are cut to a whole number before dividing: 384.9 becomes 384 and gives 1.5, where
    // dividing first would give 1.504. A single tick, 1 / 256 = 0.0039, rounds to 0.004.
    struct Case
    {
        const char* source;
        const char* fields;
    } cases[] = {
        { R"({"pos": 384})", R"({"posQ": 1.5})" },
        { R"({"pos": 512})", R"({"posQ": 2})" },
        { R"({"pos": 85})", R"({"posQ": 0.332})" },
        { R"({"pos": 1})", R"({"posQ": 0.004})" },
        { R"({"pos": 384.9})", R"({"posQ": 1.5})" },
        // Not a tick count: left out rather than converted.
        { R"({"pos": 1e300})", "{}" },
        { R"({"pos": "384"})", "{}" },
        { R"({"other": 5})", "{}" },
    };
    for (const auto& k : cases)
    {
        SCOPED_TRACE (k.source);
        // A new target for each case, so that a field added by one cannot hide a missing field in
        // the next.
        juce::DynamicObject target;
        cvt::addQuarterField (target, parse (k.source), "pos", "posQ");
        // The var needs a clone on the heap: it counts references and would delete the target,
        // which lives on the stack, once its count fell to zero.
        EXPECT_EQ (juce::JSON::toString (var (target.clone().get()), true), juce::JSON::toString (parse (k.fields), true));
    }
}

TEST (HostReads, EmptySelectionAndFailures)
{
    // The answer has no objectCount, yet the key still appears, with a null value. The bar and
    // staff fields of a passage do not appear at all.
    const auto empty = juce::JSON::parse (ReadTools::formatHostResult ("dev_getSelectedObjects", {}, parse (R"({"success": true, "isPassage": false, "objects": []})"), {}));
    EXPECT_EQ (keys (empty), juce::StringArray ({ "isPassage", "objectCount", "objects", "note", "hint" }));
    EXPECT_TRUE (empty["objectCount"].isVoid());
    EXPECT_EQ (empty["hint"].toString(), "Nothing is selected. Click an object or make a passage selection.");

    // A failure gives a plain sentence and not JSON. The host's own error text is used when there
    // is one, and a general sentence otherwise.
    EXPECT_EQ (ReadTools::formatHostResult ("dev_getSelectedObjects", {}, parse (R"({"success": false, "error": "No score is open in Sibelius."})"), {}), "Error: No score is open in Sibelius.");
    EXPECT_EQ (ReadTools::formatHostResult ("dev_probeScriptAccess", {}, {}, {}), "Error: Sibelius could not read the score.");
    // Success must be a real boolean. A plain cast of this var to bool would read the text "yes"
    // as true.
    EXPECT_EQ (ReadTools::formatHostResult ("dev_probeScriptAccess", {}, parse (R"({"success": "yes"})"), {}), "Error: Sibelius could not read the score.");
    // A successful answer for a tool with no format of its own gives an empty object.
    EXPECT_EQ (ReadTools::formatHostResult ("other", {}, parse (R"({"success": true})"), {}), "{}");

    const auto probe = juce::JSON::parse (ReadTools::formatHostResult ("dev_probeScriptAccess", {}, parse (R"({"success": true, "test": "loop", "mutated": false, "observations": ["ok"]})"), {}));
    // leftForUndo is listed even though the answer did not contain it.
    EXPECT_EQ (keys (probe), juce::StringArray ({ "test", "mutated", "leftForUndo", "observations", "note" }));
}

TEST (ScriptFixtures, PayloadsByTest)
{
    // Missing and null arguments take the same defaults: a threshold of 60, a tick of 256. For
    // bars, toBar falls back to fromBar, so 3 alone gives 3 to 3. Only budget lowers the step
    // limit, to 50, and only dry-run and trace set their own flag.
    struct Case
    {
        const char* test;
        const char* args;
        const char* function;
        const char* callArgs;
        bool dryRun;
        int maxSteps;
        bool trace;
    } cases[] = {
        { "count", "{}", "countHighNotes", R"({"threshold": 60})", false, 10000, false },
        { "trace", R"({"threshold": 72})", "countHighNotes", R"({"threshold": 72})", false, 10000, true },
        { "hide", R"({"tick": null})", "hidePastTick", R"({"tick": 256})", false, 10000, false },
        { "dry-run", R"({"tick": 512})", "hidePastTick", R"({"tick": 512})", true, 10000, false },
        { "transpose", "{}", "transposeHighNotes", R"({"threshold": 60})", false, 10000, false },
        { "flags", "{}", "m3Flags", "{}", false, 10000, false },
        { "call", "{}", "m3Call", "{}", false, 10000, false },
        { "budget", "{}", "m3Budget", "{}", false, 50, false },
        { "nav", "{}", "countNotesInFirstBar", "{}", false, 10000, false },
        { "index", "{}", "firstBarObjectType", "{}", false, 10000, false },
        { "staves", "{}", "countStaves", "{}", false, 10000, false },
        { "bars", R"({"fromBar": 3})", "countBarsOnStaffOne", R"({"fromBar": 3, "toBar": 3})", false, 10000, false },
        { "bars", "{}", "countBarsOnStaffOne", R"({"fromBar": 1, "toBar": 1})", false, 10000, false },
        { "delete", "{}", "deleteFirstSelectedNoteRest", "{}", false, 10000, false },
    };
    for (const auto& k : cases)
    {
        SCOPED_TRACE (k.test);
        const auto built = ReadTools::buildScriptRequest (k.test, parse (k.args));
        // Stops the test before get(), which needs a built payload.
        ASSERT_TRUE (built.ok()) << built.errorText();
        const auto& payload = built.get();
        EXPECT_EQ (keys (payload), juce::StringArray ({ "functions", "body", "options" }));
        // The first function defined and the single call in the body must carry the same name, or
        // the script would call something it does not define.
        EXPECT_EQ (payload["functions"][0]["name"].toString(), k.function);
        ASSERT_EQ (payload["body"].size(), 1);
        EXPECT_EQ (payload["body"][0]["op"].toString(), "call");
        EXPECT_EQ (payload["body"][0]["name"].toString(), k.function);
        EXPECT_EQ (juce::JSON::toString (payload["body"][0]["args"], true), k.callArgs);
        EXPECT_EQ ((bool) payload["options"]["dryRun"], k.dryRun);
        EXPECT_EQ ((int) payload["options"]["maxSteps"], k.maxSteps);
        EXPECT_EQ ((bool) payload["options"]["trace"], k.trace);
    }

    // Test names match by case, so "Count" is unknown. The message spells out the accepted names,
    // and a new test has to be added there as well as to the table above.
    const auto unknown = ReadTools::buildScriptRequest ("Count", {});
    EXPECT_FALSE (unknown.ok());
    EXPECT_EQ (unknown.errorText(), "unknown test \"Count\". Use count, hide, transpose, flags, call, budget, dry-run, trace, nav, index, staves, bars, or delete.");
}

TEST (ScriptFixtures, RunnerAnswersFormatted)
{
    // An empty log is dropped from the result.
    const auto ok = juce::JSON::parse (ReadTools::formatScriptResult (parse (R"({"execution": "ok", "result": 8, "steps": 40, "log": []})")));
    EXPECT_EQ (keys (ok), juce::StringArray ({ "ok", "result", "steps", "note" }));
    EXPECT_TRUE ((bool) ok["ok"]);

    // A crash keeps the result key with a null value, so both outcomes share their first three
    // keys. The error and the log with entries come between those and the note.
    const auto crashed = juce::JSON::parse (ReadTools::formatScriptResult (parse (R"({"execution": "crashed", "error": "STEP_BUDGET_EXCEEDED", "steps": 50, "log": ["a"]})")));
    EXPECT_EQ (keys (crashed), juce::StringArray ({ "ok", "result", "steps", "error", "log", "note" }));
    EXPECT_FALSE ((bool) crashed["ok"]);
    EXPECT_TRUE (crashed["result"].isVoid());

    // Even with no answer from the runner the basic keys are there, without an error key.
    EXPECT_EQ (keys (juce::JSON::parse (ReadTools::formatScriptResult ({}))), juce::StringArray ({ "ok", "result", "steps", "note" }));
}
} // namespace
