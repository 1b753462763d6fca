/*
 * Runs the pipeline's self-check against the shipped parts and against altered ones, and holds its
 * JSON report to fixed totals and failure texts. A SelfCheckParts value carries the catalogue and
 * the functions under judgement, and a test replaces some of them before handing the set to the
 * check. The shared run helper verifies the report's own arithmetic before a test looks at single
 * failures. The technique fence tests go below the full check, to the extraction of code from a
 * card and to the one expectation that parses, validates and prepares it. The parts hold the
 * catalogue by pointer, so each replaced catalogue has to outlive the run.
 */
#include "tools/cvt/catalog/ObjectCatalog.h"
#include "tools/cvt/chat/ScriptTool.h"
#include "tools/cvt/script/ScriptParser.h"
#include "tools/cvt/script/ScriptPrinter.h"
#include "tools/cvt/selfcheck/PipelineSelfCheck.h"
#include "tools/cvt/validator/SelfCheck.h"
#include "tools/cvt/validator/SelfCheckSupport.h"

#include <gtest/gtest.h>

namespace
{
using cvt::SelfCheckParts;

// Text that is not JSON comes back as a void var and raises nothing, and subTestTotal depends on
// that to recognise a broken report.
juce::var parse (const juce::String& text) { return juce::JSON::parse (text); }

// A report without a failures list gives an empty array, which is the normal case for a passing
// run, since the field is then left out.
juce::StringArray failuresOf (const juce::var& report)
{
    juce::StringArray failures;
    if (auto* list = report["failures"].getArray())
        for (const auto& f : *list)
            failures.add (f.toString());
    return failures;
}

// Counts whole, equal entries, because one error may be reported by several checks and contains
// would not show how often.
int countOf (const juce::StringArray& list, const juce::String& text)
{
    int n = 0;
    for (const auto& s : list)
        n += s == text ? 1 : 0;
    return n;
}

// A report that cannot be read counts as one check, the failure that says so. One with 5 passed
// and 2 failed counts as 7.
int subTestTotal (const juce::String& report)
{
    const auto parsed = parse (report);
    return parsed.isVoid() ? 1 : (int) parsed["passed"] + (int) parsed["failed"];
}

/** The check total of a run: 80 steps and the sub-tests' own counts. */
int expectedTotal (const SelfCheckParts& parts)
{
    // The function is tested before the call because calling an empty std::function throws.
    const auto sub = [] (const std::function<juce::String()>& run) { return subTestTotal (run ? run() : juce::String()); };
    return 80 + sub (parts.parserSelfTests) + sub (parts.printerSelfTests) + sub (parts.rejectionSelfTests);
}

// Runs the check and verifies what must hold for any set of parts: the report is a JSON object on
// one line, passed and failed add up to the expected total, and failed equals the number of listed
// failures. The sub-tests run again inside expectedTotal, so a replaced part has to give the same
// counts each time it is called.
juce::var run (const SelfCheckParts& parts)
{
    const auto text = cvt::runSelfCheck (parts);
    const auto report = parse (text);
    EXPECT_TRUE (report.isObject()) << text;
    EXPECT_FALSE (text.containsChar ('\n'));
    EXPECT_EQ ((int) report["passed"] + (int) report["failed"], expectedTotal (parts));
    EXPECT_EQ ((int) report["failed"], failuresOf (report).size());
    return report;
}

/** The texts that only a script tool, a rejection log or a prompt that the
    kit does not have yet can satisfy: the steps that judge them fail on the
    shipped pipeline today, each with exactly this text. */
TEST (PipelineSelfCheck, TheShippedPipelinePassesEveryCheck)
{
    const auto parts = cvt::pipelineSelfCheckParts();
    const auto text = cvt::runPipelineSelfCheck();
    // The ready-made entry and a run over the same parts must agree to the letter, so the other
    // tests can alter those parts and still speak for the shipped check.
    EXPECT_EQ (text, cvt::runSelfCheck (parts));
    const auto report = run (parts);
    EXPECT_TRUE ((bool) report["ok"]) << failuresOf (report).joinIntoString ("\n");
    EXPECT_TRUE (failuresOf (report).isEmpty()) << failuresOf (report).joinIntoString ("\n");
}

/** Stand-ins for what the script tool and the rejection log will answer,
    written from the expectations' own tables, so that the rest of the
    pipeline (the catalogue above all) can be held to every check. */
SelfCheckParts withScriptToolStandIns (SelfCheckParts parts)
{
    // The map and the index are copied out of the catalogue now, not when the prompt is asked for.
    // A test that alters the catalogue must therefore set it before it calls this function.
    const auto map = juce::String::fromUTF8 (parts.catalogue->get().map.c_str());
    const auto index = juce::String::fromUTF8 (parts.catalogue->get().helpersIndex.c_str());
    // The sentences are chosen to satisfy the prompt expectations and are followed by the
    // catalogue's own texts, so that a changed map also shows in the prompt. Rewording a sentence
    // here can make an expectation fail.
    const juce::String prompt = "Orvex for runScript. Walk with for (const obj of Selection) and if (obj.Type == \"NoteRest\") or if (obj.Type == \"Tuplet\"); "
                                "for (const item of expr). No for...in. print(expr) and exit(); send source. Degrees: 0 unison, 7 octave, 12 a thirteenth. "
                                "An octave is 7 and IntervalPerfect. A parameter type is optional. Calls must agree. An annotation is optional. "
                                "let found: Tuplet[] = [] and function isPianoName(name: string), never a function return type. "
                                "Few-shots: findMiddlePianoStaff, AddNote, CreateInstrumentReturnStave, Execute flip, writeMelody, findPianoStaff with "
                                "let pianoStaff: Staff = null then pianoStaff === null.\n"
                                + map + "\n" + index + "\n" + juce::String::fromUTF8 (parts.catalogue->get().stringText.c_str());
    parts.promptSection = [prompt] { return prompt; };
    // The validate and parse functions are captured as they are at this moment. Replacing either
    // in the parts afterwards leaves this preparation with the earlier ones.
    parts.prepare = [validate = parts.validate, parse = parts.parse] (const juce::var& arguments, const juce::var&)
    {
        juce::var tree = arguments;
        // Arguments bring either source text, which is parsed first, or a finished tree, which is
        // used as it is. A parse failure returns at once with the stage name parse, so the
        // validator does not see a half-built tree.
        if (arguments.getDynamicObject()->hasProperty ("source"))
        {
            const auto parsed = parse (arguments["source"].toString());
            if (! parsed.ok())
                return SelfCheckParts::Prepared { parsed.failedAs<juce::var>(), "parse", "syntax" };
            tree = parsed.get();
        }
        // Going through JSON text builds a new tree, so the removals below and any rewriting by
        // the validator leave the caller's arguments alone.
        auto payload = juce::JSON::parse (juce::JSON::toString (cvt::ScriptParser::stripSpans (tree)));
        // These fields travel beside the script in a tool call and are not part of it. They are
        // dropped before validation because the validator refuses top-level fields it does not
        // know, such as a stray x.
        for (const auto* key : { "source", "summary", "args", "options", "barNumbering" })
            payload.getDynamicObject()->removeProperty (key);
        // The validator takes the payload by reference, so the tree returned on success already
        // has its changes, for example an add that became a join.
        if (const auto result = validate (payload); ! result.ok())
            return SelfCheckParts::Prepared { lang::Outcome<juce::var>::failure (result.errorText()), "validate", "rule" };
        return SelfCheckParts::Prepared { payload };
    };
    parts.formatToolResult = [] (const juce::var& result)
    {
        // The envelope is parsed anew from text, so removing steps, log and error does not touch
        // the result that was passed in.
        auto envelope = juce::JSON::parse (juce::JSON::toString (result));
        auto* o = envelope.getDynamicObject();
        o->removeProperty ("steps");
        o->removeProperty ("log");
        // The error text stays only for a crash, where it is the one thing that explains the
        // outcome.
        if (result["execution"].toString() != "crashed")
            o->removeProperty ("error");
        if (! o->hasProperty ("outcome"))
        {
            juce::String outcome = "completed";
            // Folds the message levels into one word, and the worst wins. For a warning, an error
            // and an info the outcome goes from completed to warnings to failed and stays failed.
            // An outcome already present in the result is kept, and then the messages are not
            // read.
            for (const auto& m : *result["messages"].getArray())
                outcome = m["level"].toString() == "error" ? "failed" : (outcome == "failed" ? outcome : (m["level"].toString() == "warning" ? "warnings" : outcome));
            o->setProperty ("outcome", outcome);
        }
        return juce::JSON::toString (envelope, true);
    };
    // Being static, the sentence can be used by the lambdas below without a capture, and it
    // remains valid after this function has returned.
    static const juce::String generic = "I couldn't do that. Try saying it another way.";
    parts.formatGenericFailure = [] (const juce::String& detail, bool dev) { return dev ? generic + " (" + detail + ")" : generic; };
    // A crash is answered first. Running out of steps has its own sentence in either mode, while
    // other crash texts appear only with dev set, in brackets after the generic sentence. Without
    // a crash the messages are shown one per line, and a silent run gives the summary and Done.
    parts.formatUserResult = [] (const juce::var& result, const juce::String& summary, bool dev)
    {
        if (result["execution"].toString() == "crashed")
            return result["error"].toString() == "STEP_BUDGET_EXCEEDED" ? juce::String ("The script took too many steps.")
                                                                        : (dev ? generic + " (" + result["error"].toString() + ")" : generic);
        juce::StringArray lines;
        for (const auto& m : *result["messages"].getArray())
            lines.add (m["text"].toString());
        return lines.isEmpty() ? summary + "\nDone." : lines.joinIntoString ("\n");
    };
    parts.userResultFailed = [] (const juce::var& result) { return result["outcome"].toString() == "failed" || result["execution"].toString() == "crashed"; };
    // Each log entry becomes one line: a change to PageSize reads Change PageSize, and only Hidden
    // has its own wording, Hide object.
    parts.describeDryRun = [] (const juce::var& result, const juce::var&)
    {
        juce::StringArray lines;
        for (const auto& entry : *result["log"].getArray())
            lines.add (entry["prop"].toString() == "Hidden" ? juce::String ("Hide object") : "Change " + entry["prop"].toString());
        return lines.joinIntoString ("\n");
    };
    parts.rejectionSelfTests = [] { return juce::String (R"({"ok": true, "passed": 3, "failed": 0})"); };
    // The parser's tests get the script tool's real prompt section, not the text assembled above.
    parts.parserSelfTests = [] { return cvt::ScriptParser::runSelfTests (cvt::ScriptTool::promptSection()); };
    return parts;
}

TEST (PipelineSelfCheck, ShippedCatalogueHoldsEveryCheckOnceTheScriptToolAnswers)
{
    // Every check of the shipped catalogue, validator, parser and printer
    // holds; only the script tool's and the rejection log's parts stand in.
    const auto parts = withScriptToolStandIns (cvt::pipelineSelfCheckParts());
    // The raw text is kept besides the parsed report because the last two expectations fix the
    // order of the fields and the spacing, which parsing would lose.
    const auto text = cvt::runSelfCheck (parts);
    const auto report = run (parts);
    EXPECT_TRUE ((bool) report["ok"]) << failuresOf (report).joinIntoString ("\n");
    EXPECT_EQ ((int) report["failed"], 0);
    EXPECT_EQ (report["note"].toString(), "All catalog / validator self-tests passed.");
    EXPECT_FALSE (report.getDynamicObject()->hasProperty ("failures"));
    EXPECT_TRUE (text.startsWith (R"({"ok": true, "passed": )")) << text;
    EXPECT_TRUE (text.endsWith (R"(, "failed": 0, "note": "All catalog / validator self-tests passed."})")) << text;
}

TEST (PipelineSelfCheck, ValidatorDoublesAreJudgedWithThePartsWording)
{
    auto parts = cvt::pipelineSelfCheckParts();
    // A validator that accepts anything turns each case that expects a refusal into a failure that
    // ends in got ok. The unknown op case must come first in the list, so nothing ahead of it may
    // fail with the shipped parts.
    parts.validate = [] (juce::var&)
    { return cvt::ScriptValidator::Result (true); };
    auto failures = failuresOf (run (parts));
    EXPECT_TRUE (failures.contains ("unknown op: expected an error containing \"unknown op\", got ok"));
    EXPECT_EQ (failures[0], "unknown op: expected an error containing \"unknown op\", got ok");

    struct Case
    {
        const char* error;
        bool step30Fails;
    };
    // The step looks for read-only without regard to case, so both spellings of it pass, and only
    // the message that lacks the words fails.
    for (const auto& c : { Case { "cannot write Pitch", true }, Case { "Pitch is READ-ONLY", false }, Case { "pitch is Read-Only", false } })
    {
        SCOPED_TRACE (c.error);
        // Refusing everything tests the opposite side: fixtures that should be accepted now fail,
        // and their failure carries the same error text.
        parts.validate = [error = juce::String (c.error)] (juce::var&)
        { return cvt::ScriptValidator::refused (error); };
        failures = failuresOf (run (parts));
        const auto step30 = "write read-only: expected error containing \"read-only\", got \"" + juce::String (c.error) + "\"";
        EXPECT_EQ (failures.contains (step30), c.step30Fails);
        // A fixture refused by the same double names its label and the error.
        EXPECT_TRUE (failures.contains ("m3 flags: expected ok, got \"" + juce::String (c.error) + "\""));
    }
}

// Three sub-reports cover the three ways of counting: one with failures, one that is not JSON and
// one that passes.
TEST (PipelineSelfCheck, SubTestsAreMergedAndCounted)
{
    auto parts = cvt::pipelineSelfCheckParts();
    parts.parserSelfTests = [] { return juce::String (R"({"ok": false, "passed": 5, "failed": 2, "failures": ["parser one", "parser two"]})"); };
    parts.printerSelfTests = [] { return juce::String ("this is not JSON"); };
    parts.rejectionSelfTests = [] { return juce::String (R"({"ok": true, "passed": 7, "failed": 0})"); };
    const auto report = run (parts);
    const auto failures = failuresOf (report);
    EXPECT_FALSE ((bool) report["ok"]);
    // The parser gives 5 + 2 = 7, the unreadable printer report 1 and the rejection log 7, on top
    // of the 80 steps, which makes 95.
    EXPECT_EQ ((int) report["passed"] + (int) report["failed"], 80 + 7 + 1 + 7);
    // Sub-test failures follow the steps' own, in the order reported.
    const auto parserAt = failures.indexOf ("parser one");
    ASSERT_GE (parserAt, 0);
    EXPECT_EQ (failures[parserAt + 1], "parser two");
    EXPECT_EQ (failures[parserAt + 2], "printer self-tests did not return JSON");
    // Positions are taken from the first parser failure, so the steps may add failures of their
    // own before it. The three sub-test entries must close the list.
    EXPECT_EQ (parserAt + 3, failures.size());
}

TEST (PipelineSelfCheck, CatalogueLoadErrorIsEveryGroupsFailureWhileRuleCasesRun)
{
    // This outcome carries both usable tables and a diagnostic. The check has to go by the
    // diagnostic: tables that look complete do not excuse a load error.
    const lang::Outcome<cvt::CatalogTables> broken (cvt::ObjectCatalog::tables(), { lang::Diagnostic::of ("teaching catalogue: vocabs[3] has no id") });
    auto parts = cvt::pipelineSelfCheckParts();
    parts.catalogue = &broken;
    parts.validate = [] (juce::var&)
    { return cvt::ScriptValidator::Result (true); };
    const auto failures = failuresOf (run (parts));
    // Eight check groups and three catalogue expectations.
    EXPECT_EQ (countOf (failures, "teaching catalogue: vocabs[3] has no id"), 11);
    EXPECT_TRUE (failures.contains ("unknown op: expected an error containing \"unknown op\", got ok"));
    EXPECT_TRUE (failures.contains ("call depth: expected an error containing \"call depth exceeds\", got ok"));
}

TEST (TechniqueFences, Extraction)
{
    struct Case
    {
        const char* name;
        std::string body;
        std::vector<juce::String> fences;
    };
    // The rest of the marker line is dropped whether it is an info word or code. Line ends inside
    // a fence are kept as written, and the one before the closing marker is cut. A fence counts
    // only once it is closed and holds more than white space.
    const Case cases[] = {
        { "info word on the marker line", "Do this:\n```orvex\nlet x = 1;\n```\nDone.", { "let x = 1;" } },
        { "code on the marker line is lost", "```let a = 1;\nlet b = 2;\n```", { "let b = 2;" } },
        { "CR LF bodies", "Intro\r\n```orvex\r\nlet x = 1;\r\nprint(x);\r\n```\r\n", { "let x = 1;\r\nprint(x);" } },
        { "lone CR line ends", "```\rlet x = 1;\r```", { "let x = 1;" } },
        { "blank fence is skipped", "```orvex\n   \n\t\n```\n```\nlet y = 2;\n```", { "let y = 2;" } },
        { "unclosed fence is dropped", "```\nlet x = 1;\n```\n```\nlet y = 2;\n", { "let x = 1;" } },
        { "marker at the very end", "text ```", {} },
        { "no fence", "Use Transpose(7, \"IntervalPerfect\").", {} },
        { "two fences in body order", "```\nfirst();\n```\nthen\n```js\nsecond();\n```", { "first();", "second();" } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_EQ (cvt::techniqueFences (c.body), c.fences);
    }
}

cvt::TechniqueCardSpec card (const char* id, const std::string& body) { return { id, {}, {}, body }; }

// Gives the expectation a catalogue with just these technique cards and returns its verdict, where
// an empty text means that all is well. The parts come in by value because they are pointed at a
// local catalogue here, and the caller's copy must not keep that pointer.
juce::String fencesOf (const std::vector<cvt::TechniqueCardSpec>& cards, SelfCheckParts parts)
{
    auto tables = cvt::ObjectCatalog::tables();
    tables.techniques = cards;
    const lang::Outcome<cvt::CatalogTables> loaded (std::move (tables));
    parts.catalogue = &loaded;
    return cvt::selfcheck::expectTechniqueFencesParseAndValidate (cvt::selfcheck::Checks (parts));
}

TEST (TechniqueFences, EveryFenceMustParseValidateAndPrepare)
{
    auto parts = cvt::pipelineSelfCheckParts();
    // This preparation checks what it is handed and refuses only a source that contains Refused.
    // That lets one fence get through parsing and validation and fail at the last stage alone.
    parts.prepare = [] (const juce::var& arguments, const juce::var&)
    {
        // The preparation sees the fence as source, for internal bars.
        EXPECT_EQ (arguments["barNumbering"].toString(), "internal");
        EXPECT_TRUE (arguments["summary"].toString().startsWith ("technique "));
        const bool ok = ! arguments["source"].toString().contains ("Refused");
        return SelfCheckParts::Prepared { ok ? lang::Outcome<juce::var> (juce::var()) : lang::Outcome<juce::var>::failure ("refused by the tool") };
    };
    const std::string valid = "```orvex\nconst score = Sibelius.ActiveScore;\nprint(score.StaffCount);\n```";
    // Five cards, but only three count: plain has no fence, and the fence in blank holds only
    // white space. That is one short of the required four.
    const std::vector<cvt::TechniqueCardSpec> three { card ("a", valid), card ("b", valid), card ("c", valid), card ("plain", "no code here"), card ("blank", "```\n  \n```") };
    EXPECT_EQ (fencesOf (three, parts), "expected at least four technique cards with Orvex fences, got 3");
    EXPECT_EQ (fencesOf ({}, parts), "expected at least four technique cards with Orvex fences, got 0");

    auto four = three;
    // The fourth card has two fences, so a card with several is covered as well.
    four.push_back (card ("d", valid + "\nand\n" + valid));
    EXPECT_EQ (fencesOf (four, parts), "");

    struct Case
    {
        const char* name;
        std::string body;
        juce::String failure;
    };
    // The rows follow the stages in order. The return type rule works on the text of the whole
    // fence, so even "a): b" inside a string literal sets it off. Fences are numbered from 0
    // within their card: in the validate row the first one is valid and the failure names fence 1.
    const Case cases[] = {
        { "return type", "```\nfunction f(x: number): number { return x; }\n```", "technique bad fence teaches a function return type" },
        { "return-type rule reads the whole fence", "```\nfunction f() { print(\"a): b\"); }\n```", "technique bad fence teaches a function return type" },
        { "parse", "```\nlet x = [\n```", "technique bad fence 0 parse failed: " },
        { "validate", valid + "\n```\nSibelius.ActiveScore.NoSuchThing();\n```", "technique bad fence 1 validate failed: " },
        { "prepare", "```\nprint(\"Refused\");\n```", "technique bad fence 0 prepare failed: refused by the tool" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto cards = four;
        // The bad card goes in second, behind a valid one, and the set still has more than four
        // cards with code. The count rule therefore cannot hide the failure, and the check has to
        // get past a good card to find it.
        cards.insert (cards.begin() + 1, card ("bad", c.body));
        // Only the start is compared, because parse and validate failures go on with the text of
        // the parser or the validator.
        EXPECT_TRUE (fencesOf (cards, parts).startsWith (c.failure)) << fencesOf (cards, parts);
    }
}
} // namespace

namespace
{
// The id must exist in the list: the result of the search is dereferenced without a test, so
// renaming a shipped card means changing the rows that name it.
cvt::TechniqueCardSpec& cardOf (std::vector<cvt::TechniqueCardSpec>& cards, const char* id)
{
    return *std::find_if (cards.begin(), cards.end(), [id] (const cvt::TechniqueCardSpec& c) { return c.id == id; });
}

// The current prompt is read while the new function is being built, before the assignment. The new
// function holds finished text and does not call itself.
void appendToPrompt (SelfCheckParts& parts, const juce::String& extra)
{
    parts.promptSection = [prompt = parts.promptSection() + extra] { return prompt; };
}

// Each row spoils one thing in a setup that otherwise passes, either in the catalogue or in the
// parts, and names the failure this must cause. It shows that the expectations can fail at all.
TEST (PipelineSelfCheck, AlteredTextsFailTheirExpectations)
{
    using Catalogue = std::function<void (cvt::CatalogTables&)>;
    using Parts = std::function<void (SelfCheckParts&)>;
    struct Case
    {
        const char* name;
        Catalogue alterCatalogue;
        Parts alterParts;
        const char* failure;
    };
    // A generic lambda that does nothing converts to both function types, so it can fill whichever
    // column a row does not use.
    const auto none = [] (auto&) {};
    const Case cases[] = {
        { "retired dialect name in the prompt", none, [] (SelfCheckParts& p) { appendToPrompt (p, juce::String (" Rout") + "ineScript"); },
          "prompt should not teach the retired dialect name" },
        { "retired tool name beside runScript", none, [] (SelfCheckParts& p) { appendToPrompt (p, juce::String (" run") + "Routine"); }, "prompt should teach runScript" },
        { "rejected walk quoted as an example", none, [] (SelfCheckParts& p) { appendToPrompt (p, " Never write foreach (item in expr)."); },
          "prompt should not teach foreach as an accepted walk" },
        { "typed commands win, in any case", none, [] (SelfCheckParts& p) { appendToPrompt (p, " Typed Commands Win."); }, "prompt must not say typed commands win" },
        { "a recipe that escapes to typed commands",
          [] (cvt::CatalogTables& t) { cardOf (t.techniques, "add-bars").body += " Or use a Typed Command."; }, none,
          "technique add-bars must be a programmer recipe, not a typed-command escape" },
        { "system-text uses without Bar.AddText",
          [] (cvt::CatalogTables& t) { cardOf (t.techniques, "system-text").uses = { "Score.SystemStaff", "Score.SystemStaff" }; }, none,
          "system-text uses should include Score.SystemStaff and Bar.AddText" },
        { "move-instrument mentions placeInstrument",
          [] (cvt::CatalogTables& t) { cardOf (t.techniques, "move-instrument").body += " Not placeInstrument."; }, none,
          "move-instrument must not teach SelectPassage / Execute loops or placeInstrument" },
        { "remove-ensemble mentions names.includes",
          [] (cvt::CatalogTables& t) { cardOf (t.techniques, "remove-ensemble").body += " names.includes"; }, none,
          "remove-ensemble should delete saved staff numbers from high to low, not unique names" },
        { "concept ossia teaches a mutation helper",
          [] (cvt::CatalogTables& t) { cardOf (t.concepts, "ossia").body += " Helpers.removeStaff"; }, none,
          "concept ossia must not teach mutation helpers" },
        { "durations and beams missing",
          [] (cvt::CatalogTables& t)
          {
              // Both vocabularies are removed, but the row looks only for the failure about
              // durations.
              std::erase_if (t.vocabs, [] (const cvt::VocabSpec& v) { return v.id == "durations" || v.id == "beams"; });
          },
          none, "missing vocabulary durations" },
        { "score map stops teaching Execute on Sibelius",
          [] (cvt::CatalogTables& t) { t.map = juce::String (t.map).replace ("callMethod on Sibelius", "callMethod").toStdString(); }, none,
          "compiled map should teach Execute as callMethod on Sibelius" },
        { "crash text leaks without Dev mode", none,
          [] (SelfCheckParts& p)
          {
              // The earlier formatter is captured before it is replaced, so the wrapper changes
              // the answer for one crash text and passes the others through.
              p.formatUserResult = [faithful = p.formatUserResult] (const juce::var& r, const juce::String& summary, bool dev)
              {
                  const auto text = faithful (r, summary, dev);
                  return r["error"].toString() == "Instrument is already in place" ? text + " " + r["error"].toString() : text;
              };
          },
          "formatUserResult should keep the generic crash sentence without Dev mode" },
        { "tool result keeps steps", none, [] (SelfCheckParts& p) { p.formatToolResult = [] (const juce::var& r) { return juce::JSON::toString (r, true); }; },
          "formatToolResult should be the envelope without steps, log, or error" },
        { "dry run phrases PageSize otherwise", none, [] (SelfCheckParts& p) { p.describeDryRun = [] (const juce::var&, const juce::var&) { return juce::String ("Set a property; Hide object"); }; },
          "describeDryRun should name PageSize when obj type is generic object" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto tables = cvt::ObjectCatalog::tables();
        c.alterCatalogue (tables);
        const lang::Outcome<cvt::CatalogTables> loaded (std::move (tables));
        auto parts = cvt::pipelineSelfCheckParts();
        parts.catalogue = &loaded;
        parts = withScriptToolStandIns (parts);
        c.alterParts (parts);
        const auto failures = failuresOf (run (parts));
        // One alteration may upset several expectations, so the named failure only has to be among
        // those reported.
        EXPECT_TRUE (failures.contains (c.failure)) << failures.joinIntoString ("\n");
    }
}
} // namespace
