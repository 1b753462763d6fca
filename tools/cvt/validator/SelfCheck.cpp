/*
 * Runs the built-in test sequence of the script validator and reports it as one line of JSON; a
 * separate helper cuts the fenced code blocks out of a Markdown text. A check reports through a
 * string: empty means passed, anything else is the failure message, and a Tally collects the
 * messages. The sequence judges fixtures, then tables of small scripts, then whole programs sent
 * through parse, validate and prepare, then scripts at the validator's limits. Last it merges the
 * reports of up to three self-tests handed in by the caller. The passed count is a hand-kept total
 * minus the number of messages, so the steps and that total must change together.
 */
#include "tools/cvt/validator/SelfCheck.h"

#include "engine/values/JsonObject.h"
#include "tools/cvt/model/PayloadKeys.h"
#include "tools/cvt/validator/SelfCheckFixtures.h"
#include "tools/cvt/validator/SelfCheckSupport.h"

namespace cvt
{
namespace
{
    using namespace selfcheck;

    /** One rule case: a script judged by the validator, accepted or refused
        with an error holding `expected` (case ignored). */
    struct RuleCase
    {
        juce::String label;
        juce::String script; // JSON text of the whole tree
        bool accept = false;
        // A fragment of the error, not the whole sentence. One script can therefore stand in two
        // cases that look for different parts of the same refusal, as the two arity cases do.
        juce::String expected;
    };

    // The expected text stays empty because judge never reads it for an accepted script.
    RuleCase accept (const juce::String& label, const juce::String& script) { return { label, script, true, {} }; }
    RuleCase reject (const juce::String& label, const juce::String& script, const juce::String& expected) { return { label, script, false, expected }; }

    // Judged twice: shapeAndMemberCases looks for "read-only" in the refusal, and runSelfCheck
    // looks for the "Use Transpose" advice. The string is built during static initialization, so
    // noteLoop must not rely on a global of another source file being ready.
    const juce::String notePitchWrite = noteLoop (R"({"op":"setProp","obj":{"op":"var","name":"note"},"prop":"Pitch","value":72})");
    const juce::String noteStaffSizeWrite = noteLoop (R"({"op":"setProp","obj":{"op":"var","name":"note"},"prop":"StaffSize","value":7})");

    // Fifteen cases, one step each. The refusals cover the form of a node (its op, fields and
    // field types), then names, then the members of an object. In "use before let" the statement
    // let x = x must fail, which holds only if the value is judged before the name is declared.
    // Sibelius needs no declaration, as the accepted ActiveScore case shows.
    std::vector<RuleCase> shapeAndMemberCases() // steps 16-30
    {
        return {
            reject ("unknown op", oneFunction (R"({"op":"eval"})"), "unknown op"),
            reject ("missing field", oneFunction (R"({"op":"set","value":1})"), "missing"),
            reject ("extra field", oneFunction (R"({"op":"let","name":"x","value":1,"foo":1})"), "unexpected field"),
            reject ("wrong field type", oneFunction (R"({"op":"let","name":3,"value":1})"), "must be a string"),
            reject ("undeclared variable", oneFunction (R"({"op":"return","value":{"op":"var","name":"missing"}})"), "undeclared"),
            reject ("use before let", oneFunction (R"({"op":"let","name":"x","value":{"op":"var","name":"x"}})"), "undeclared"),
            accept ("implicit Sibelius ActiveScore", oneFunction (R"({"op":"return","value":{"op":"getProp","obj":{"op":"var","name":"Sibelius"},"prop":"ActiveScore"}})")),
            reject ("removed selectedNotes", oneFunction (R"({"op":"return","value":{"op":"selectedNotes"}})"), "unknown op"),
            reject ("removed nthStaff", oneFunction (R"({"op":"return","value":{"op":"nthStaff","n":1}})"), "unknown op"),
            reject ("unknown property", oneFunction (noteStaffSizeWrite), "unknown property"),
            reject ("DocumentSetup is not on Sibelius", oneFunction (R"({"op":"let","name":"doc","type":"DocumentSetup","value":{"op":"getProp","obj":{"op":"var","name":"Sibelius"},"prop":"DocumentSetup"}})"), "unknown property"),
            reject ("unknown method", oneFunction (noteLoop (R"({"op":"callMethod","obj":{"op":"var","name":"note"},"method":"AddNote","args":[60]})")), "unknown method"),
            reject ("unknown method hints findTechnique",
                    oneFunction (R"({"op":"let","name":"staff","type":"Staff","value":{"op":"callMethod","obj":{"op":"getProp","obj":{"op":"var","name":"Sibelius"},"prop":"ActiveScore"},"method":"NthStaff","args":[1]}},)"
                                 R"({"op":"callMethod","obj":{"op":"var","name":"staff"},"method":"MoveStaff","args":[1]})"),
                    "findTechnique"),
            reject ("unknown property hints findTechnique", oneFunction (noteStaffSizeWrite), "findTechnique"),
            reject ("write read-only", oneFunction (notePitchWrite), "read-only"),
        };
    }

    // The degree given to Transpose counts scale steps from 0, so a unison is 0, a fifth 4, an
    // octave 7 and a thirteenth 12. The refused cases guard against mixing this up with semitones:
    // 12 with IntervalPerfect would be an octave in semitones, but as a degree it is a thirteenth,
    // which takes IntervalMajor. Only a written degree is held against the interval: 7 with
    // IntervalMajor is refused, yet the same 7 passes when it arrives through the variable steps.
    std::vector<RuleCase> degreeScaleCases() // steps 37-48 (36 is judged on its own)
    {
        return {
            accept ("octave is degree 7", transposeOnNote (R"([7,"IntervalPerfect"])")),
            accept ("thirteenth is degree 12", transposeOnNote (R"([12,"IntervalMajor"])")),
            accept ("down an octave", transposeOnNote (R"([-7,"IntervalPerfect"])")),
            accept ("fifth short alias", transposeOnNote (R"([4,"Perfect"])")),
            accept ("augmented unison", transposeOnNote (R"([0,"IntervalAugmented"])")),
            accept ("degree variable is not scale-checked",
                    oneFunction (R"({"op":"let","name":"steps","type":"number","value":7},)"
                                 + noteLoop (R"({"op":"callMethod","obj":{"op":"var","name":"note"},"method":"Transpose","args":[{"op":"var","name":"steps"},"IntervalMajor"]})"))),
            reject ("major octave is not on the scale", transposeOnNote (R"([7,"IntervalMajor"])"), "an octave"),
            reject ("perfect thirteenth is the semitone octave", transposeOnNote (R"([12,"IntervalPerfect"])"), "a thirteenth"),
            reject ("major octave quotes the note", transposeOnNote (R"([7,"IntervalMajor"])"), "Pitch+12"),
            reject ("NoteRest uses the same scale",
                    oneFunction (selectionLoop ("NoteRest", R"({"op":"callMethod","obj":{"op":"var","name":"obj"},"method":"Transpose","args":[7,"IntervalMinor"]})")),
                    "an octave"),
            reject ("fractional degree", transposeOnNote (R"([7.5,"IntervalPerfect"])"), "whole number"),
            reject ("Pitch plus 12 is not a degree",
                    transposeOnNote (R"([{"op":"add","a":{"op":"getProp","obj":{"op":"var","name":"note"},"prop":"Pitch"},"b":12},"IntervalPerfect"])"),
                    "not a MIDI pitch"),
        };
    }

    // Seventeen cases, one step each. The "return type mismatch" case has to fail on the field
    // returnType itself, so the text it returns is not what decides it. The accepted expressions
    // at the end confirm that text and list operators pass, next to min, which must be refused as
    // an unknown op.
    std::vector<RuleCase> callAndExpressionCases() // steps 60-76
    {
        // A single argument, the degree without its interval, used by two cases: one wants the
        // count of arguments named, the other the explanation of the degree scale.
        const auto arity = transposeOnNote ("[7]");
        return {
            reject ("wrong arity quotes the note", arity, "0 is a unison"),
            reject ("wrong arity", arity, "takes"),
            reject ("wrong arg type", transposeOnNote (R"(["up","IntervalMajor"])"), "expected number"),
            reject ("break outside loop", oneFunction (R"({"op":"break"})"), "outside a loop"),
            reject ("continue outside loop", oneFunction (R"({"op":"continue"})"), "outside a loop"),
            reject ("return type mismatch", R"({"functions":[{"name":"t","returnType":"number","locals":{},"body":[{"op":"return","value":"no"}]}],"body":[]})", "unexpected field returnType"),
            reject ("unknown callee", oneFunction (R"({"op":"call","name":"missing"})"), "unknown function"),
            reject ("unknown type", oneFunction (R"({"op":"let","name":"x","type":"Syllabifier","value":0})"), "unknown type"),
            accept ("hide selected tuplets", oneFunction (selectionLoop ("Tuplet", R"({"op":"setProp","obj":{"op":"var","name":"obj"},"prop":"Hidden","value":true})"))),
            reject ("Line.StyleId is read-only",
                    oneFunction (selectionLoop ("CrescendoLine", R"({"op":"setProp","obj":{"op":"var","name":"obj"},"prop":"StyleId","value":"line.staff.hairpin.diminuendo"})")),
                    "read-only"),
            reject ("extra op min", oneFunction (R"({"op":"return","value":{"op":"min","a":1,"b":2}})"), "unknown op"),
            accept ("concat", oneFunction (R"({"op":"return","value":{"op":"concat","a":"a","b":"b"}})")),
            accept ("len string", oneFunction (R"({"op":"return","value":{"op":"len","a":"ab"}})")),
            accept ("substr", oneFunction (R"({"op":"return","value":{"op":"substr","a":"ab","start":0}})")),
            accept ("index arrayOf", oneFunction (R"({"op":"return","value":{"op":"index","a":{"op":"arrayOf","items":[1,2]},"i":0}})")),
            accept ("arrayOf", oneFunction (R"({"op":"return","value":{"op":"arrayOf","items":[1,2]}})")),
            accept ("dictOf", oneFunction (R"({"op":"return","value":{"op":"dictOf","entries":{"a":1}}})")),
        };
    }

    // Gives an empty string when the validator's verdict is the one the case asks for, else the
    // failure message for Tally::add. An accepted script is parsed here, while a refused one is
    // handed over as text.
    juce::String judge (const Checks& checks, const RuleCase& c)
    {
        return c.accept ? checks.expectOk (c.label, parseJson (c.script)) : checks.expectFailJson (c.label, c.script, c.expected);
    }

    // The source pipeline's programs: each begins with an empty line and ends
    // with a line break.
    const char* const countHighNotesSource = R"orvex(
function countHighNotes(threshold: number)
    "Count selected notes at or above MIDI threshold."
{
  // selected notes only
  let count = 0;
  for (const obj of Sibelius.ActiveScore.Selection) {
    if (obj.Type == "NoteRest") {
      for (let i = 0; i < obj.NoteCount; i++) {
        const note = obj[i];
        if (note.Pitch >= threshold) {
          count += 1;
        }
      }
    }
  }
  print("There are " + count + " selected notes at or above the threshold.");
}
)orvex";

    const char* const writePitchSource = R"orvex(
function writePitch()
{
  for (const obj of Sibelius.ActiveScore.Selection) {
    if (obj.Type == "NoteRest") {
      for (let i = 0; i < obj.NoteCount; i++) {
        const note = obj[i];
        note.Pitch = 1;
      }
    }
  }
}
)orvex";

    // Makes a new object on each call. Copies of a var that holds an object share that object, so
    // one common instance would let a change in one tree show up in the others.
    juce::var emptyObject() { return juce::var (new juce::DynamicObject()); }

    // Searches the serialized text, which finds the keys at any depth without walking the tree.
    // The quotes are part of the search so that a longer name containing _line does not match; a
    // text value that is exactly _line would match as well.
    bool holdsSpans (const juce::var& payload)
    {
        const auto text = juce::JSON::toString (payload, true);
        return text.contains ("\"_line\"") || text.contains ("\"_col\"");
    }

    // Parses source text and validates the resulting tree, so the line has to survive from the
    // parser into the validator's message. The same write as a JSON fixture could only show the
    // "read-only" half.
    juce::String spanCitation (const Checks& checks) // step 31
    {
        const juce::String label = "span citation Pitch";
        const auto parsed = checks.parse (writePitchSource);
        if (! parsed.ok())
            return label + ": parse failed: " + parsed.errorText();
        const auto result = checks.validate (parsed.get());
        if (result.ok())
            return label + ": expected an error";
        if (! result.errorText().containsIgnoreCase ("Orvex: line") || ! result.errorText().containsIgnoreCase ("read-only"))
            return label + ": expected Orvex: line and read-only, got " + quoted (result.errorText());
        return {};
    }

    // Hands prepare the functions and body taken from a parsed tree instead of the source text.
    // The line and column keys are wanted for error messages only and must be gone from the
    // payload, nested nodes included.
    juce::String prepareStripsSpans (const Checks& checks) // step 32
    {
        const juce::String label = "prepare strips spans (AST)";
        const auto parsed = checks.parse (countHighNotesSource);
        if (! parsed.ok())
            return label + ": parse failed: " + parsed.errorText();
        const auto prepared = checks.prepare (values::jsonObject ({ { "summary", "count high notes" },
                                                                    { "functions", parsed.get()[keys::functions] },
                                                                    { "body", parsed.get()[keys::body] },
                                                                    { "args", emptyObject() },
                                                                    { "options", values::jsonObject ({ { "dryRun", false }, { "maxSteps", 10000 }, { "trace", false } }) },
                                                                    { "barNumbering", "internal" } }));
        if (! prepared.payload.ok())
            return label + ": prepare failed: " + prepared.payload.errorText();
        if (holdsSpans (prepared.payload.get()))
            return label + ": payload still has _line/_col";
        return {};
    }

    // The counterpart of prepareStripsSpans for a request that carries source text. The payload
    // must hold functions and body directly at its top, with neither a routine wrapper around them
    // nor the source left beside them.
    juce::String prepareFromSource (const Checks& checks) // step 33
    {
        const juce::String label = "prepare from source";
        const auto prepared = checks.prepare (values::jsonObject ({ { "summary", "count high notes" },
                                                                    { "source", countHighNotesSource },
                                                                    { "args", emptyObject() },
                                                                    { "barNumbering", "internal" } }));
        if (! prepared.payload.ok())
            return label + ": prepare failed: " + prepared.payload.errorText();
        const auto& payload = prepared.payload.get();
        if (! payload[keys::functions].isArray() || ! payload[keys::body].isArray())
            return label + ": missing script";
        // Asks for the property itself instead of reading its value, since reading gives void both
        // for a missing property and for one that holds void.
        auto* members = payload.getDynamicObject();
        if (members != nullptr && members->hasProperty (keys::routine))
            return label + ": routine wrapper leaked into the Connect payload";
        if (members != nullptr && members->hasProperty (keys::source))
            return label + ": source leaked into Connect payload";
        if (holdsSpans (payload))
            return label + ": payload still has _line/_col";
        return {};
    }

    // The source breaks off inside an open list and an open function, so parsing has to fail.
    // Besides the cited line, the refusal must carry the category "parse" and a construct that is
    // not empty.
    juce::String prepareBadSource (const Checks& checks) // step 34
    {
        const juce::String label = "prepare bad source";
        const auto prepared = checks.prepare (values::jsonObject ({ { "summary", "bad source" },
                                                                    { "source", "function bad() {\n  let x = [\n" },
                                                                    { "barNumbering", "internal" } }));
        if (prepared.payload.ok())
            return label + ": expected failure";
        if (! prepared.payload.errorText().containsIgnoreCase ("Orvex: line"))
            return label + ": expected Orvex: line, got " + quoted (prepared.payload.errorText());
        if (prepared.category != "parse" || prepared.construct.isEmpty())
            return label + ": expected parse rejection, got " + prepared.category + "/" + prepared.construct;
        return {};
    }

    // Guards the limits of the advice: a refused write to Pitch suggests Transpose, but a refused
    // write to Position must say "read-only" without it.
    juce::String otherReadOnlyStaysPlain (const Checks& checks) // step 36
    {
        const juce::String label = "other read-only stays plain";
        const auto script = parseJson (oneFunction (selectionLoop ("NoteRest", R"({"op":"setProp","obj":{"op":"var","name":"obj"},"prop":"Position","value":0})")));
        if (auto failure = checks.expectFail (label, script, "read-only"); failure.isNotEmpty())
            return failure;
        // Validated a second time because expectFail returns only its own failure message, which
        // is empty here, and not the validator's error text.
        const auto result = checks.validate (script);
        if (result.errorText().containsIgnoreCase ("Use Transpose"))
            return label + ": did not expect " + quoted ("Use Transpose") + " in " + quoted (result.errorText());
        return {};
    }

    // Ten functions joined by nine calls, which is past the limit of 8. The body is empty, so no
    // statement at the top level starts the chain.
    juce::var callChain() // step 80: A0 calls A1 ... A8 calls A9
    {
        juce::Array<juce::var> functions;
        for (int i = 0; i < 10; ++i)
        {
            // For i = 8 this is the call of A9; for i = 9 it is a plain return, which ends the
            // chain without naming a function that does not exist.
            const auto statement = i < 9 ? values::jsonObject ({ { "op", "call" }, { "name", "A" + juce::String (i + 1) } }) : values::jsonObject ({ { "op", "return" } });
            functions.add (values::jsonObject ({ { "name", "A" + juce::String (i) }, { "locals", emptyObject() }, { "body", juce::Array<juce::var> { statement } } }));
        }
        return values::jsonObject ({ { "functions", functions }, { "body", juce::Array<juce::var>() } });
    }

    /** The run's failure list and check total. */
    struct Tally
    {
        juce::Array<juce::var> failures;
        // The number of steps run by runSelfCheck itself, before merge adds those of the other
        // self-tests. It is not counted from the code: adding or removing a case without changing
        // it makes the passed count wrong.
        int total = 80;

        // An empty string means the step passed and leaves the list alone, so callers can pass on
        // a check's answer without testing it.
        void add (const juce::String& failure)
        {
            if (failure.isNotEmpty())
                failures.add (failure);
        }

        // Adds another self-test's JSON report to this one. Its failures array needs as many
        // entries as its failed number, because the final count uses the length of the merged
        // list: a report of 9 passed and 1 failed raises the total by 10 and must bring one
        // message.
        void merge (const std::function<juce::String()>& subTest, const char* which)
        {
            const auto parsed = subTest ? parseJson (subTest()) : juce::var();
            if (parsed.isVoid())
            {
                // Reached when no function was set or its answer parsed to void. The missing
                // report counts as one failed check, and raising the total along with the list
                // keeps the passed count where it was.
                failures.add (juce::String (which) + " self-tests did not return JSON");
                ++total;
                return;
            }
            total += (int) parsed[keys::passed] + (int) parsed[keys::failed];
            if (auto* list = parsed[keys::failures].getArray())
                for (const auto& failure : *list)
                    failures.add (failure.toString());
        }
    };
} // namespace

// Runs the steps in their numbered order and carries on after a failure, so one run lists every
// failed step. The catalogue must be present and loaded beforehand; jassert tests this in debug
// builds only.
juce::String runSelfCheck (const SelfCheckParts& parts)
{
    jassert (parts.catalogue != nullptr && parts.catalogue->ok());
    const Checks checks (parts);
    Tally tally;

    // Steps 1-12: the developer fixtures must keep validating.
    const std::pair<const char*, const char*> fixtureSteps[] = {
        { "valid transposeHighNotes", fixtures::transposeHighNotes }, { "m2 countHighNotes", fixtures::countHighNotes },
        { "m2 hidePastTick", fixtures::hidePastTick }, { "m2 transposeHighNotes", fixtures::transposeHighNotes },
        { "m3 flags", fixtures::flags }, { "m3 call", fixtures::call }, { "m3 budget", fixtures::budget },
        { "m35 nav", fixtures::navigation }, { "m35 index", fixtures::index }, { "m35 staves", fixtures::staves },
        { "m35 bars", fixtures::bars }, { "m35 delete", fixtures::deleteFirst },
    };
    // A fixture that stands under two labels is judged twice, and both runs count as steps.
    for (const auto& [label, json] : fixtureSteps)
        tally.add (checks.expectOk (label, parseJson (json)));

    // Steps 13-15: mutation.
    if (checks.isMutating (calledAtTopLevel (parseJson (fixtures::countHighNotes))))
        tally.add ("count should not be mutating");
    // The fixture's function must be called from the top level first. isMutating leaves out what a
    // function would change when nothing the script runs calls it, so without that call this check
    // and the next would get false.
    if (! checks.isMutating (calledAtTopLevel (parseJson (fixtures::hidePastTick))))
        tally.add ("hide should be mutating");
    if (! checks.isMutating (calledAtTopLevel (parseJson (fixtures::deleteFirst))))
        tally.add ("delete should be mutating");

    for (const auto& c : shapeAndMemberCases())
        tally.add (judge (checks, c));

    tally.add (spanCitation (checks));
    tally.add (prepareStripsSpans (checks));
    tally.add (prepareFromSource (checks));
    tally.add (prepareBadSource (checks));

    // Step 35, the second use of this script: shapeAndMemberCases has already checked that the
    // write is refused as read-only, and this looks for the advice in the same refusal.
    tally.add (checks.expectFailJson ("write Pitch quotes the note", oneFunction (notePitchWrite), "Use Transpose"));
    tally.add (otherReadOnlyStaysPlain (checks));
    for (const auto& c : degreeScaleCases())
        tally.add (judge (checks, c));

    // Steps 49-59. The eleven calls from here to expectLiveProofFixes count as one step each and
    // add at most one message, however many checks they make inside.
    tally.add (degreeScaleGroup (checks));
    tally.add (catalogueFieldsGroup (checks));
    tally.add (expectVocabularies (checks));
    tally.add (findersGroup (checks));
    tally.add (textLineTupletGroup (checks));
    tally.add (sibeliusExecuteGroup (checks));
    tally.add (listsGroup (checks));
    tally.add (barsScoreGroup (checks));
    tally.add (newerObjectsGroup (checks));
    tally.add (expectProgrammerTechniques (checks));
    tally.add (expectLiveProofFixes (checks));

    for (const auto& c : callAndExpressionCases())
        tally.add (judge (checks, c));

    // Steps 77-80: the limits.
    juce::Array<juce::var> returns;
    // One more than the limit of 200. Each return is one node and its literal 1 does not count, so
    // 201 statements make exactly 201 nodes.
    for (int i = 0; i < 201; ++i)
        returns.add (values::jsonObject ({ { "op", "return" }, { "value", 1 } }));
    tally.add (checks.expectFail ("max nodes", makeScript (returns), "exceeds 200 nodes"));
    // This and the next step form a pair around the limit of 12: 13 levels must be refused and 12
    // must pass, so a shift of the limit by one in either direction fails one of them.
    tally.add (checks.expectFail ("max nesting", makeScript ({ nestedIfs (13) }), "nesting exceeds"));
    tally.add (checks.expectOk ("nesting at cap", makeScript ({ nestedIfs (12) })));
    tally.add (checks.expectFail ("call depth", callChain(), "call depth exceeds"));

    // The merges come after the numbered steps and raise the total above 80. A part the caller
    // leaves unset is reported as a failure, not skipped.
    tally.merge (parts.parserSelfTests, "parser");
    tally.merge (parts.printerSelfTests, "printer");
    tally.merge (parts.rejectionSelfTests, "rejection");

    const auto failed = tally.failures.size();
    // With a total of 120 and 2 messages in the list this gives ok false, passed 118 and failed 2.
    auto result = values::jsonObject ({ { "ok", failed == 0 }, { "passed", tally.total - failed }, { "failed", failed } });
    // The result has either the failures list or the note, never both, so a reader should go by ok
    // or failed before looking for the list.
    if (failed > 0)
        result.getDynamicObject()->setProperty (keys::failures, tally.failures);
    else
        result.getDynamicObject()->setProperty (keys::note, "All catalog / validator self-tests passed.");
    return juce::JSON::toString (result, true, 15);
}

// Returns the trimmed contents of the closed ``` blocks in their order in the text, leaving out
// blocks that are blank. For "```orvex\nx = 1;\n```" the opening is at 0, the contents start at 9
// and the closing marker is at 16, which gives "x = 1;". Searching bytes is sound for UTF-8, where
// a backtick never occurs inside a longer character.
std::vector<juce::String> techniqueFences (const std::string& body)
{
    std::vector<juce::String> fences;
    const std::string marker = "```";
    std::size_t from = 0;
    while (true)
    {
        auto open = body.find (marker, from);
        if (open == std::string::npos)
            break;
        // Skips the rest of the opening line, such as a language name. CR LF, a lone LF and a lone
        // CR all end that line; without any line end, start moves to the end of the text and the
        // search for a closing marker finds nothing.
        auto start = body.find_first_of ("\r\n", open + marker.size());
        if (start == std::string::npos)
            start = body.size();
        else if (body.compare (start, 2, "\r\n") == 0)
            start += 2;
        else
            start += 1;
        // Searches from the line after the opening, so a second marker on the opening line does
        // not close the block.
        const auto close = body.find (marker, start);
        // A block that is never closed is dropped and ends the scan; the blocks found before it
        // are kept.
        if (close == std::string::npos)
            break;
        const auto fence = juce::String::fromUTF8 (body.data() + start, (int) (close - start)).trim();
        if (fence.isNotEmpty())
            fences.push_back (fence);
        // Continues behind the closing marker, which would otherwise be taken for the opening of
        // the next block.
        from = close + marker.size();
    }
    return fences;
}
} // namespace cvt
