/*
 * Checks that known-good program trees pass validation, that the prompt and score map hold the
 * phrases they must hold, and that the result formatters give the agreed texts. One entry point
 * runs these stages in a fixed order, taking the trees, texts and formatter callbacks through the
 * Checks object. Every stage reports in the same way: a non-empty string is the failure message
 * and an empty string means it passed. The first failure ends the run, so a reported message says
 * nothing about the checks after it.
 */
#include "tools/cvt/model/PayloadKeys.h"
#include "tools/cvt/validator/SelfCheckFixtures.h"
#include "tools/cvt/validator/SelfCheckSupport.h"

// The expectation on trees that must keep validating, the prompt section,
// the score map and the script tool's result texts.
namespace cvt::selfcheck
{
namespace
{
    // Builds the tree as text from three pieces: a head that opens the function and sets index to
    // 0, the selection walk, and a tail that closes the body, the function and the outer object.
    // The pieces must join into valid JSON, so the comma after the let and the closing brackets
    // have to match what selectionLoop returns.
    juce::String flipEveryOtherNote()
    {
        // The loop body acts when index mod 2 is 0, so notes 0, 2 and 4 are selected and flipped
        // while 1 and 3 are passed over. The set that adds 1 sits after the if, not inside its
        // then list; inside it, index would stick at 1 and only the first note would flip.
        const auto walk = selectionLoop ("NoteRest",
                                         R"({"op":"if","cond":{"op":"eq","a":{"op":"mod","a":{"op":"var","name":"index"},"b":2},"b":0},"then":[)"
                                         R"({"op":"callMethod","obj":{"op":"var","name":"obj"},"method":"Select","args":[]},)"
                                         R"({"op":"callMethod","obj":{"op":"var","name":"Sibelius"},"method":"Execute","args":["flip"]}]},)"
                                         R"({"op":"set","name":"index","value":{"op":"add","a":{"op":"var","name":"index"},"b":1}})");
        return R"({"functions":[{"name":"flipEveryOtherNote","description":"Flip every other selected note via Sibelius.Execute.","locals":{},"body":[{"op":"let","name":"index","value":0},)"
               + walk + R"(]}],"body":[]})";
    }

    // The outer body is empty, so this tree defines the function without calling it. The score is
    // held in a local declared with type Score before the method call, and the call stands as a
    // statement whose result is not kept.
    const char* const createInstrumentClarinet = R"({"functions":[{"name":"createInstrumentClarinet","description":"Add a Bb clarinet via Score.CreateInstrumentReturnStave.","locals":{},"body":[)"
                                                 R"({"op":"let","name":"score","type":"Score","value":{"op":"getProp","obj":{"op":"var","name":"Sibelius"},"prop":"ActiveScore"}},)"
                                                 R"({"op":"callMethod","obj":{"op":"var","name":"score"},"method":"CreateInstrumentReturnStave","args":["instrument.wind.clarinet.bflat"]}]}],"body":[]})";

    // The retired names are held in two pieces so that this file never
    // spells them whole.
    const juce::String retiredDialect = juce::String ("Rout") + "ineScript";
    const juce::String retiredTool = juce::String ("run") + "Routine";

    // Returns the message of the first phrase rule the prompt breaks, or an empty string when all
    // hold. The contains tests match exact case and spacing, so rewording or reformatting an
    // example in the prompt can fail here even when its meaning is unchanged.
    juce::String promptPhrases (const juce::String& prompt) // block 2
    {
        if (! prompt.contains ("Orvex"))
            return "prompt should teach Orvex";
        if (prompt.contains (retiredDialect))
            return "prompt should not teach the retired dialect name";
        // Both halves matter: the current tool name must be present and the retired one absent, so
        // a prompt that mentions the two side by side still fails.
        if (! prompt.contains ("runScript") || prompt.contains (retiredTool))
            return "prompt should teach runScript";
        // The walk itself names no type; kinds are told apart by comparing obj.Type inside the
        // loop, so the loop header and both filters are required together.
        if (! containsAll (prompt, { "for (const obj of Selection)", "if (obj.Type == \"NoteRest\")", "if (obj.Type == \"Tuplet\")" }))
            return "prompt should teach bare for-of with Type filters for BarObject kinds";
        if (containsAny (prompt, { "foreach (Type item in expr)", "foreach (item in expr)", "legacy spelling" }))
            return "prompt should not teach foreach as an accepted walk";
        if (! containsAll (prompt, { "for (const item of expr)", "No for...in." }))
            return "prompt should teach for...of and reject for...in";
        if (! prompt.contains ("findMiddlePianoStaff"))
            return "prompt few-shots should include the middle piano staff example";
        if (! containsAll (prompt, { "print(expr)", "exit()" }))
            return "prompt should teach print and exit";
        if (! prompt.contains ("source"))
            return "prompt should mention source";
        if (prompt.contains ("never a stringified"))
            return "prompt should not warn about stringified JSON routines";
        if (! prompt.contains ("AddNote"))
            return "prompt few-shots should include AddNote";
        if (! prompt.contains ("CreateInstrumentReturnStave"))
            return "prompt few-shots should include CreateInstrumentReturnStave";
        if (! prompt.contains ("flip"))
            return "prompt should mention flip / Execute flip few-shot";
        if (! containsAll (prompt, { "writeMelody", "findPianoStaff" }))
            return "prompt few-shots should include writeMelody and null search-then-act";
        // The two phrases are a pair: the variable starts as a typed null before the search, and
        // the null comparison covers a search that found nothing.
        if (! containsAll (prompt, { "let pianoStaff: Staff = null", "pianoStaff === null" }))
            return "prompt few-shots should show typed null search-then-act";
        if (! containsAll (prompt, { "A parameter type is optional. Calls must agree.", "An annotation is optional.", "let found: Tuplet[] = []" }))
            return "prompt should show optional annotations";
        if (! containsAll (prompt, { "function isPianoName(name: string)", "a function return type" }))
            return "prompt should teach typed params and reject function return types";
        // Only these two annotation spellings are barred. The word SparseArray may still appear
        // elsewhere in the prompt.
        if (containsAny (prompt, { "let list: SparseArray", "let found: SparseArray" }))
            return "prompt must not teach SparseArray as a type annotation";
        return {};
    }

    // Builds one entry for a messages array in code, so the text can hold quotes and line breaks
    // without being escaped by hand in a JSON literal.
    juce::var message (const char* level, const juce::String& text)
    {
        auto m = juce::var (new juce::DynamicObject());
        m.getDynamicObject()->setProperty (keys::level, level);
        m.getDynamicObject()->setProperty (keys::text, text);
        return m;
    }

    // Also true when the value is not an object at all, so output that failed to parse counts as
    // lacking every key. Pair it with a test for a value that must be present, as the callers do
    // with execution or outcome.
    bool lacks (const juce::var& value, const char* key) { return value.getDynamicObject() == nullptr || ! value.getDynamicObject()->hasProperty (key); }

    // Feeds hand-made script results to the formatter callbacks and compares the texts. The user
    // text is the sentence shown to a person, with the last argument switching Dev mode on; the
    // tool text is JSON, parsed again before its fields are read.
    juce::String resultTexts (const Checks& c) // block 4
    {
        const auto& p = c.parts;
        // These wrappers turn an unset callback into an empty string or false. A missing formatter
        // then fails an ordinary check with its message instead of being called while empty.
        const auto user = [&p] (const juce::var& r, const char* summary, bool dev) { return p.formatUserResult ? p.formatUserResult (r, summary, dev) : juce::String(); };
        const auto toolText = [&p] (const juce::var& r) { return p.formatToolResult ? p.formatToolResult (r) : juce::String(); };
        const auto tool = [&toolText] (const juce::var& r) { return parseJson (toolText (r)); };
        const auto failed = [&p] (const juce::var& r) { return p.userResultFailed && p.userResultFailed (r); };
        const auto generic = [&p] (const char* detail, bool dev) { return p.formatGenericFailure ? p.formatGenericFailure (detail, dev) : juce::String(); };

        const auto r1 = parseJson (R"({"execution":"ok","outcome":"completed","messages":[{"level":"info","text":"There are 3 selected notes at or above middle C."}],"steps":4,"log":[]})");
        const auto r2 = parseJson (R"({"execution":"ok","outcome":"completed","messages":[]})");
        // Has no outcome on purpose, so the formatter must work it out. With a warning and an
        // error both present, the error has to win and give failed.
        const auto r3 = parseJson (R"({"execution":"ok","messages":[{"level":"warning","text":"One note was skipped."},{"level":"error","text":"No notes are selected."}]})");
        const auto r4 = parseJson (R"({"messages":[]})");
        const auto r5 = parseJson (R"({"messages":[{"level":"warning","text":"soft"}]})");
        // The outcome says completed while execution says crashed, which proves that a crash
        // counts as failure whatever the outcome claims.
        const auto r6 = parseJson (R"({"execution":"crashed","outcome":"completed","error":"STEP_BUDGET_EXCEEDED","messages":[],"steps":10000})");
        const auto r7 = parseJson (R"({"execution":"crashed","outcome":"completed","error":"Instrument is already in place","messages":[]})");
        const juce::String twoLines = "He said \"hi\"\nthen left.";
        auto r8 = parseJson (R"({"execution":"ok"})");
        r8.getDynamicObject()->setProperty (keys::messages, juce::Array<juce::var> { message ("info", twoLines) });
        const auto r9 = parseJson (R"({"log":[{"op":"setProp","obj":{"type":"object"},"prop":"PageSize","value":"A4"},{"op":"setProp","obj":{"type":"object"},"prop":"Hidden","value":true}]})");

        if (! user (r1, "Count notes", false).contains ("There are 3"))
            return "formatUserResult should show the printed sentence";
        const auto t1 = tool (r1);
        // The input carries steps and log, which must be dropped, and no error, which must not be
        // added. The execution, outcome and text comparisons also catch an empty or unparsable
        // result, which the lacks tests alone would let through.
        if (! lacks (t1, "steps") || ! lacks (t1, "log") || ! lacks (t1, "error") || textOf (t1, "execution") != "ok" || textOf (t1, "outcome") != "completed"
            || textOf (t1[keys::messages][0], "text") != "There are 3 selected notes at or above middle C.")
            return "formatToolResult should be the envelope without steps, log, or error";
        if (! containsAll (user (r2, "Count notes", false), { "Count notes", "Done." }))
            return "formatUserResult should show the summary then Done.";
        const auto t3 = tool (r3);
        if (textOf (t3, "outcome") != "failed")
            return "formatToolResult should derive failed when an error message is present";
        if (! lacks (t3, "error"))
            return "formatToolResult should omit host error when execution is ok";
        // Set only after the derived outcome has been checked, since an outcome already present
        // would defeat that test. The var is const, but it points to a shared object whose
        // properties can still change, so later uses of r3 see this value.
        r3.getDynamicObject()->setProperty (keys::outcome, "failed");
        if (! failed (r3))
            return "userResultFailed should be true when outcome is failed";
        if (! containsAll (user (r3, "Count notes", false), { "One note was skipped.", "No notes are selected." }))
            return "formatUserResult should show message texts in order";
        if (textOf (tool (r4), "outcome") != "completed")
            return "formatToolResult should treat an empty message list as completed";
        if (textOf (tool (r5), "outcome") != "warnings")
            return "formatToolResult should derive warnings from a warning message";
        if (! failed (r6))
            return "userResultFailed should be true when execution crashed";
        // The same crash is worded differently for each reader: the user gets a plain sentence
        // about too many steps, while the tool text below keeps the raw STEP_BUDGET_EXCEEDED code.
        if (! containsIgnoringCase (user (r6, "Count notes", false), "too many steps"))
            return "formatUserResult should use the step-budget sentence";
        const auto t6 = tool (r6);
        if (textOf (t6, "execution") != "crashed" || textOf (t6, "error") != "STEP_BUDGET_EXCEEDED" || ! lacks (t6, "steps"))
            return "formatToolResult should include the host error only when execution crashed";
        // Shared by the script crash check and the generic failure check below, so both formatters
        // must give exactly this sentence when Dev mode is off. Changing the wording means
        // changing both.
        const juce::String generic7 = "I couldn't do that. Try saying it another way.";
        const auto soft = user (r7, "Move pianos", false);
        if (soft != generic7)
            return "formatUserResult should keep the generic crash sentence without Dev mode";
        if (soft.contains ("already in place"))
            return "formatUserResult must not leak the host crash string without Dev mode";
        if (! containsAll (user (r7, "Move pianos", true), { "I couldn't do that", "Instrument is already in place" }))
            return "formatUserResult Dev mode should append the host crash string";
        if (generic ("parse error: unexpected token", false) != generic7)
            return "formatGenericFailure should stay soft without Dev mode";
        if (! generic ("parse error: unexpected token", true).contains ("parse error: unexpected token"))
            return "formatGenericFailure Dev mode should append the detail";
        const auto t8 = toolText (r8);
        // Looks at the raw text before parsing: the quotes must appear as backslash-quote and the
        // line break as a backslash followed by n. The next check parses the text and expects the
        // original two lines back.
        if (! t8.contains ("\\\"hi\\\"") || ! t8.contains ("\\n"))
            return "JSON::toString should escape a quote and a newline inside message text";
        if (textOf (parseJson (t8)[keys::messages][0], "text") != twoLines)
            return "JSON::toString round-trip should keep a quote and a newline inside text";
        // One call covers both log entries. Each target has only the generic type object, so
        // PageSize must be described by its property name, while Hidden set to true gets its own
        // wording, Hide object.
        const auto dry = p.describeDryRun ? p.describeDryRun (r9, juce::var (new juce::DynamicObject())) : juce::String();
        if (! dry.contains ("Change PageSize"))
            return "describeDryRun should name PageSize when obj type is generic object";
        if (! dry.contains ("Hide object"))
            return "describeDryRun should still phrase Hidden as Hide object";
        return {};
    }
} // namespace

// Runs the stages from the most basic upwards and returns the first failure, or an empty string
// when everything passes.
juce::String expectLiveProofFixes (const Checks& c)
{
    // Comes first so that a load failure is reported as itself and not as a failed fixture. The
    // text is decoded as UTF-8 because the plain juce::String constructor for char pointers
    // expects ASCII.
    if (! c.loadError().empty())
        return juce::String::fromUTF8 (c.loadError().c_str());
    if (auto failure = c.expectOk ("count fixture still returns", parseJson (fixtures::countHighNotes)); failure.isNotEmpty())
        return failure;
    if (auto failure = c.expectOk ("flip every other fixture", parseJson (flipEveryOtherNote())); failure.isNotEmpty())
        return failure;
    if (auto failure = c.expectOk ("clarinet fixture", parseJson (createInstrumentClarinet)); failure.isNotEmpty())
        return failure;
    if (auto failure = promptPhrases (c.promptSection()); failure.isNotEmpty())
        return failure;
    const auto map = c.scoreMap();
    // The words are matched in any case, but 60 is a plain substring test, so it would also be
    // satisfied by those digits inside a longer number.
    if (! containsIgnoringCase (map, "clarinet") || ! map.contains ("60"))
        return "score map should teach C/clarinet defaults";
    if (! containsAll (map, { "Execute", "flip" }))
        return "score map should teach flip via Execute";
    if (! containsIgnoringCase (map, "print") || ! containsIgnoringCase (map, "return"))
        return "score map should teach print and that return is only inside a function";
    return resultTexts (c);
}
} // namespace cvt::selfcheck
