#include "tools/cvt/contract/ReadTools.h"

#include "engine/text/OutsideText.h"
#include "lang/Limit.h"
#include "music/Ticks.h"
#include "tools/cvt/catalog/InstrumentTypes.h"
#include "tools/cvt/catalog/ObjectCatalog.h"
#include "tools/cvt/catalog/ScoreContextHelpers.h"
#include "tools/cvt/catalog/SibeliusHelp.h"
#include "tools/cvt/chat/ScriptTool.h"
#include "tools/cvt/contract/ScriptFixtures.h"
#include "tools/cvt/model/PayloadKeys.h"
#include "tools/cvt/script/ScriptParser.h"
#include "tools/cvt/script/ScriptPrinter.h"
#include "tools/cvt/validator/ScriptValidator.h"

#include <cmath>

namespace cvt
{
namespace
{
    // Answers the model reads in one go; the developer listing stays short.
    constexpr lang::Limit<int> maxInstrumentMatches { "maxInstrumentMatches", 15 };
    constexpr lang::Limit<int> maxHelpNotes { "maxHelpNotes", 3 };
    constexpr lang::Limit<int> maxSelectedObjects { "maxSelectedObjects", 40 };

    juce::StringArray strings (const std::vector<std::string>& items)
    {
        juce::StringArray list;
        for (const auto& s : items)
            list.add (juce::String::fromUTF8 (s.c_str()));
        return list;
    }

    FieldSpec nullableEnum (const juce::String& name, const juce::StringArray& choices, const juce::String& description)
    {
        auto f = enumField (name, choices, description);
        f.nullable = true;
        return f;
    }

    std::vector<ReadTools::Spec> buildOrdinaryTools()
    {
        const auto query = [] (const juce::String& description)
        { return std::vector<FieldSpec> { stringField ("query", description, false) }; };
        auto members = stringArrayField ("members", "Optional member names to return in detail (Score). null = all members in scope (full card or the chosen group). Index always lists every Score name.", {});
        members.nullable = true;

        return {
            { "searchInstrumentTypes", "Find Sibelius instrument type identifiers (styleId).", query ("English instrument name words, e.g. \"clarinet bb\", \"piccolo\", \"drum kit\"."), true },
            { "searchSibeliusHelp", "Find how-to notes for Sibelius 2026 features: Ribbon path, shortcut, steps, what the assistant can do itself, and the Reference Guide page.", query ("English feature words, e.g. \"keypad layouts\", \"merge voices\", \"flexi-time\"."), true },
            { "describeObject", "List allowlisted properties (and methods) of a Sibelius object. DocumentSetup and EngravingRules live on Score (get ActiveScore first), not on Sibelius. Score is grouped (core, bars, instruments, info, style, files): omit group first to dump every member plus a compact index of all names; pass group only when intentionally slicing. A group slice is partial -- absence there does not mean unknown (use index, another group, or omit group). Optional members lists names for detail only. Never invent members -- only use names on the card or index. If a member names a vocab, call lookupVocabulary before emitting a literal.", { nullableEnum ("object", strings (ObjectCatalog::typeIds()), "Object to describe. null = list the objects."), stringField ("group", juce::String::fromUTF8 ("Member group on Score only when intentionally slicing (bars, instruments, \xe2\x80\xa6). null dumps every member (preferred default). Types without groups ignore this."), true), members }, true },
            { "lookupVocabulary", "Return one teaching vocabulary slice: interval types, named durations in ticks, text/line/clef style ids, instrument type ids, articulations, or house-style element names. Use when a describeObject card names a vocab and the routine must emit a literal. At most 4 teaching results in one turn (describeObject, lookupVocabulary, lookupKnowledge, findCommand, findTechnique, findConcept). Durations and articulations: emit the number, not the name. Style and instrument slices require query and return a handful of matches.", { nullableEnum ("name", strings (ObjectCatalog::vocabIds()), "Vocabulary slice. null = list the slices."), stringField ("query", "Words to search. Required for style and instrument slices. Omit for intervalTypes, durations, articulations, and houseStyleElements to receive the whole table.", true) }, true },
            { "lookupKnowledge", "Return one knowledge slice: a named musical fact that is not a Sibelius literal. ensembles returns ordered instrumentTypes ids for a named group. Call it when a concept or technique names lookupKnowledge, before the script. Paste the ids. Do not invent a roster. query is required. This is not a vocabulary and not a concept card. At most 4 teaching results in one turn (describeObject, lookupVocabulary, lookupKnowledge, findCommand, findTechnique, findConcept).", { nullableEnum ("name", strings (ObjectCatalog::knowledgeIds()), "Knowledge slice. null = list the slices."), stringField ("query", "Words to search, such as \"string quartet\". Required.", true) }, true },
            { "findCommand", "Search allowlisted Sibelius.Execute ids by a few words. Pass a returned id to callMethod Execute on Sibelius after selecting when needed. opensDialog ids open a Sibelius dialog and end the job. An id that is not allowlisted is not returned. At most 4 teaching results in one turn.", query ("English intent words, e.g. \"move up\", \"lock format\", \"reset position\"."), true },
            { "findTechnique", "Return one or two technique recipe cards for a multi-step or trap-heavy score job. Pass the user's words (or a short English paraphrase) as query. Cards include a copyable fence -- copy it into runScript and change literals only; do not invent members or Execute ids. Examples of jobs (not an allowlist): octave, nudge, reorder staves, put below, add bars, collect then delete, run plug-in. At most two cards, then write runScript. At most 4 teaching results in one turn. For domain facts (what an ossia is), use findConcept.", query ("User job words, e.g. \"put below\", \"reorder\", \"octave\", \"add bars\"."), true },
            { "findConcept", "Return at most one concept card: declarative domain knowledge (how Sibelius / score context treat a topic). Pass topic words as query. Use before inventing members when the topic is unclear (e.g. ossia vs Staff.Small). Job fences stay on findTechnique. At most 4 teaching results in one turn.", query ("Topic words, e.g. \"ossia\", \"small staff\"."), true },
            { "resolveTuplet", "Compute the played length and equal unscaled note positions/durations for a tuplet (left in the time of right at a given unit note value). Use before writing notes inside a tuplet.", { integerField ("left", "Notes in the tuplet ratio (3 for a triplet, 5 for a quintuplet).", false), integerField ("right", "In the time of (2 for a triplet, 4 for a 5:4 quintuplet).", false), numberField ("unit", "Written note value of the ratio in quarter notes (0.5 = eighth, 1 = quarter, 0.25 = sixteenth).", false) }, true },
        };
    }

    std::vector<ReadTools::Spec> buildDeveloperTools()
    {
        auto count = integerField ("count", "Iteration or recursion depth for loop/recurse. null = default (10000 loop, 64 recurse). Ignored by other tests.", true);
        return {
            { "dev_getSelectedObjects", "Developer inspection: dump the live Sibelius selection as BarObject fields (Type, StyleId, ticks, Dx/Dy, notes, ...). Call this when the user asks about selected objects. Does not change the score.", {}, false },
            { "dev_probeScriptAccess", "M0 routine-engine probe: one ManuScript indirection test per call. Select a note first (or have a note in staff 1 bar 1). getProp / setPropPitch / userPropTrap / call0 / call1 / loop / recurse do not keep score changes. setPropStaffSize restores staff size. call2 / call3 / call4 mutate then restore. callBadMethod may abort the plugin. undo leaves staff size +1 mm for the gadget Undo button. Optional count: loop default 10000, recurse default 64.", { enumField ("test", { "getProp", "setPropPitch", "setPropStaffSize", "userPropTrap", "call0", "call1", "call2", "call3", "call4", "callBadMethod", "loop", "recurse", "undo" }, "Which probe to run. One per call so an abort does not wipe other results."), count }, false },
            { "dev_runCatalogTests", "M1 catalog/validator self-tests (no Sibelius). One invalid case per plan #8 rule, plus the M2 and M3 fixtures.", {}, true },
            { "dev_runScript", "Validate then run one Sibelius fixture via the script runner. M2: count (read Pitch >= threshold), hide (mutates Hidden past tick), transpose (mutates selected notes via Transpose). M3: flags (while/continue/break, result 8), call (callee inc, result 3), budget (maxSteps 50, STEP_BUDGET_EXCEEDED), dry-run (hide without writing), trace (count with a compact log). M35: nav (staff 1 bar 1 notes), index (NthBarObject 0 Type), staves (count), bars (staff 1 fromBar-toBar), delete (first selected note rest). Select notes first for count/hide/transpose/dry-run/trace/delete. Pitch is read-only.", { enumField ("test", { "count", "hide", "transpose", "flags", "call", "budget", "dry-run", "trace", "nav", "index", "staves", "bars", "delete" }, "Which fixture to run. One per call."), numberField ("threshold", "MIDI pitch for count/transpose/trace. null = 60 (middle C).", true), integerField ("tick", "Position in ticks (256 per quarter) for hide/dry-run. null = 256.", true), integerField ("fromBar", "Internal first bar for bars. null = 1.", true), integerField ("toBar", "Internal last bar for bars. null = fromBar.", true) }, false },
        };
    }

    juce::var newObject() { return juce::var (new juce::DynamicObject()); }

    juce::String oneLine (const juce::var& value) { return juce::JSON::toString (value, true, 15); }

    juce::String textArg (const juce::var& args, const char* key) { return args[key].toString(); }

    juce::String errorAnswer (const juce::String& message)
    {
        auto o = newObject();
        o.getDynamicObject()->setProperty (keys::error, message);
        return oneLine (o);
    }

    juce::var listAnswer (const char* listKey, const juce::Array<juce::var>& list)
    {
        auto o = newObject();
        o.getDynamicObject()->setProperty (listKey, list);
        return o;
    }

    juce::String searchInstruments (const juce::var& args)
    {
        const auto matches = InstrumentTypes::search (textArg (args, "query"), maxInstrumentMatches);
        auto answer = listAnswer ("matches", matches);
        if (matches.isEmpty())
            answer.getDynamicObject()->setProperty (keys::hint, "No match. Try fewer or more general words (e.g. \"horn\" instead of \"french horn in f\").");
        return oneLine (answer);
    }

    juce::String searchHelp (const juce::var& args)
    {
        const auto notes = SibeliusHelp::search (textArg (args, "query"), maxHelpNotes);
        auto answer = listAnswer ("notes", notes);
        auto* o = answer.getDynamicObject();
        if (notes.isEmpty())
            o->setProperty (keys::hint, "No note matches. Answer from general knowledge and say the steps may differ in the Sibelius 2026 Ribbon.");
        else if (std::any_of (notes.begin(), notes.end(), [] (const juce::var& n)
                              { return n.hasProperty (keys::assistantCanDo); }))
            o->setProperty (keys::offer, "End with one line offering to do it here, using the current selection or bars, e.g. I can do this for you: say \"merge the voices in bars 1-4\".");
        return oneLine (answer);
    }

    juce::String describeObject (const juce::var& args)
    {
        std::vector<std::string> members;
        if (auto* list = args[keys::members].getArray())
        {
            for (const auto& item : *list)
            {
                if (! item.isString() || item.toString().isEmpty())
                    continue;
                const auto name = item.toString().toStdString();
                if (std::find (members.begin(), members.end(), name) == members.end())
                    members.push_back (name);
            }
        }
        return oneLine (ObjectCatalog::describe (textArg (args, "object").toStdString(), textArg (args, "group").toStdString(), members));
    }

    juce::String resolveTuplet (const juce::var& args)
    {
        const auto left = cmd::toInt (args[keys::left]).value_or (0);
        const auto right = cmd::toInt (args[keys::right]).value_or (0);
        const auto unit = cmd::toNumber (args[keys::unit]).value_or (0.0);
        if (left < 2 || left > 15 || right < 1 || right > 15 || left == right || ! (unit > 0))
            return errorAnswer ("left and right must be different numbers from 1 to 15 (left at least 2), and unit must be more than 0 (0.5 = eighth, 1 = quarter, 0.25 = sixteenth)");

        auto answer = newObject();
        auto* o = answer.getDynamicObject();
        o->setProperty (keys::left, left);
        o->setProperty (keys::right, right);
        o->setProperty (keys::unit, unit);
        o->setProperty (keys::playedDuration, cmd::tupletPlayedQuarters (right, unit));
        o->setProperty (keys::capacity, cmd::tupletCapacityQuarters (left, unit));
        o->setProperty (keys::notes, cmd::equalTupletNotes (left, unit));
        o->setProperty (keys::note, "notes[] positions and durations are UNSCALED from the tuplet start; use them with Tuplet.AddNote. playedDuration is how much of the bar the tuplet occupies (clear that span before inserting into occupied music).");
        return oneLine (answer);
    }

    juce::var fixtureArguments (const juce::String& test, const juce::var& args)
    {
        auto argObject = newObject();
        auto* a = argObject.getDynamicObject();
        if (test == "count" || test == "trace" || test == "transpose")
            a->setProperty (keys::threshold, cmd::toNumber (args[keys::threshold]) ? args[keys::threshold] : juce::var (60));
        else if (test == "hide" || test == "dry-run")
            a->setProperty (keys::tick, cmd::toNumber (args[keys::tick]) ? args[keys::tick] : juce::var (256));
        else if (test == "bars")
        {
            const auto from = cmd::toInt (args[keys::fromBar]).value_or (1);
            a->setProperty (keys::fromBar, from);
            a->setProperty (keys::toBar, cmd::toInt (args[keys::toBar]).value_or (from));
        }
        return argObject;
    }

    void copyMembers (juce::DynamicObject& target, const juce::var& source)
    {
        if (auto* s = source.getDynamicObject())
            for (const auto& [key, value] : s->getProperties())
                target.setProperty (key, value);
    }

    juce::String selectedObjects (const juce::var& answer, const juce::var& context)
    {
        auto out = newObject();
        auto* o = out.getDynamicObject();
        o->setProperty (keys::isPassage, answer[keys::isPassage]);
        o->setProperty (keys::objectCount, answer[keys::objectCount]);
        if ((bool) answer[keys::isPassage])
        {
            o->setProperty (keys::firstBar, barToken (context, cmd::toInt (answer[keys::firstBar]).value_or (0)));
            o->setProperty (keys::lastBar, barToken (context, cmd::toInt (answer[keys::lastBar]).value_or (0)));
            o->setProperty (keys::staffNums, answer[keys::staffNums]);
            o->setProperty (keys::isSystemPassage, answer[keys::isSystemPassage]);
        }

        juce::Array<juce::var> objects;
        if (auto* list = answer[keys::objects].getArray())
        {
            for (const auto& element : *list)
            {
                auto entry = newObject();
                auto* e = entry.getDynamicObject();
                copyMembers (*e, element);
                if (const auto bar = cmd::toInt (element[keys::bar]).value_or (0); bar > 0)
                    e->setProperty (keys::barPrinted, barToken (context, bar));
                if (const auto endBar = cmd::toInt (element[keys::EndBarNumber]).value_or (0); endBar > 0)
                    e->setProperty (keys::endBarPrinted, barToken (context, endBar));
                const auto staffNum = cmd::toInt (element[keys::staffNum]).value_or (0);
                e->setProperty (keys::staff, staffNum != 0 ? cmd::staffName (context, staffNum) + " (" + juce::String (staffNum) + ")" : juce::String ("system"));
                addQuarterField (*e, element, "pos", "posQ");
                addQuarterField (*e, element, "Duration", "durationQ");
                addQuarterField (*e, element, "EndPosition", "endPosQ");
                addQuarterField (*e, element, "Unit", "unitQ");
                addQuarterField (*e, element, "PlayedDuration", "playedDurationQ");
                addQuarterField (*e, element, "tupletUnit", "tupletUnitQ");
                objects.add (entry);
            }
        }
        o->setProperty (keys::objects, objects);
        o->setProperty (keys::note, "pos/Duration/EndPosition/Unit/PlayedDuration are ticks (256 per quarter). *Q fields are the same values in quarter notes. Dx/Dy/RhDx/RhDy are 1/32 spaces. bar is internal; barPrinted is the printed number (5/i6 = printed 5, internal 6).");
        if (objects.isEmpty())
            o->setProperty (keys::hint, "Nothing is selected. Click an object or make a passage selection.");
        if ((bool) answer[keys::truncated])
            o->setProperty (keys::truncated, "Only the first " + juce::String (maxSelectedObjects) + " objects are listed; click fewer objects or a shorter passage.");
        return oneLine (out);
    }

    juce::String probeResult (const juce::var& answer)
    {
        auto out = newObject();
        auto* o = out.getDynamicObject();
        for (const auto* key : { "test", "mutated", "leftForUndo", "observations" })
            o->setProperty (key, answer[key]);
        o->setProperty (keys::note, "Paste this JSON into the M0 results table of the development log. Run one test per /dev message, and run callBadMethod last.");
        return oneLine (out);
    }
} // namespace

const std::vector<ReadTools::Spec>& ReadTools::all()
{
    static const std::vector<Spec> tools = buildOrdinaryTools();
    return tools;
}

const std::vector<ReadTools::Spec>& ReadTools::dev()
{
    static const std::vector<Spec> tools = buildDeveloperTools();
    return tools;
}

const ReadTools::Spec* ReadTools::find (const juce::String& name) { return find (name, devToolsEnabled()); }

const ReadTools::Spec* ReadTools::find (const juce::String& name, bool withDeveloperTools)
{
    for (const auto& spec : all())
        if (spec.name == name)
            return &spec;
    if (withDeveloperTools)
        for (const auto& spec : dev())
            if (spec.name == name)
                return &spec;
    return nullptr;
}

juce::var ReadTools::buildToolDefinition (const Spec& spec)
{
    return buildFunctionTool (spec.name, spec.description, true, buildObjectSchema (spec.fields, {}));
}

juce::String ReadTools::runLocal (const juce::String& name, const juce::var& args, const std::function<juce::String()>& runSelfCheck)
{
    const auto catalogue = [&] (juce::var (*lookup) (const std::string&, const std::string&))
    { return oneLine (lookup (textArg (args, "name").toStdString(), textArg (args, "query").toStdString())); };
    const auto search = [&] (juce::var (*lookup) (const std::string&))
    { return oneLine (lookup (textArg (args, "query").toStdString())); };

    if (name == "searchInstrumentTypes")
        return searchInstruments (args);
    if (name == "searchSibeliusHelp")
        return searchHelp (args);
    if (name == "describeObject")
        return describeObject (args);
    if (name == "lookupVocabulary")
        return catalogue (&ObjectCatalog::lookupVocabulary);
    if (name == "lookupKnowledge")
        return catalogue (&ObjectCatalog::lookupKnowledge);
    if (name == "findCommand")
        return search (&ObjectCatalog::findCommand);
    if (name == "findTechnique")
        return search (&ObjectCatalog::findTechnique);
    if (name == "findConcept")
        return search (&ObjectCatalog::findConcept);
    if (name == "dev_runCatalogTests")
        return runSelfCheck();
    if (name == "resolveTuplet")
        return resolveTuplet (args);
    return errorAnswer ("unknown tool \"" + name + "\"");
}

juce::String ReadTools::devSystemPrompt()
{
    return "Developer inspection mode is on. Use the dev_* tools to inspect the live Sibelius selection. You may use Type, StyleId, ticks, Dx/Dy and other field names in the reply. "
           "Do not edit the score unless the user asked for an edit. When they ask about selected objects, call dev_getSelectedObjects first. "
           "When they ask to run the routine-engine M0 probe, call dev_probeScriptAccess once per test (getProp, setPropPitch, setPropStaffSize, userPropTrap, call0, call1, call2, call3, call4, callBadMethod, loop, recurse, undo). "
           "Paste each JSON result. callBadMethod may abort Sibelius; run it last. When they ask to run catalog or validator tests, call dev_runCatalogTests (local, no Sibelius). "
           "When they ask to run an M2 fixture, call dev_runScript once with test count, hide, or transpose. When they ask to run an M3 fixture, call dev_runScript once with test flags, call, budget, dry-run, or trace. "
           "When they ask to run an M35 fixture, call dev_runScript once with test nav, index, staves, bars, or delete. "
           "Never answer an M35 run from score context (StaffCount, barCount, or the usage log); always call the tool even if you already know the count. "
           "Never call execute_score_commands for /dev M2/M3/M35 runs. Those are interpreter fixtures, not product edits.";
}

juce::String ReadTools::devHelpText()
{
    juce::StringArray lines { "Developer inspection. Ask a question after /dev, for example:",
                              "/dev tell me the object information",
                              "/dev run M0 probe getProp",
                              "/dev run M0 probe loop",
                              "/dev run catalog tests",
                              "/dev run M2 count",
                              "/dev run M2 hide",
                              "/dev run M2 transpose",
                              "/dev run M3 flags",
                              "/dev run M3 call",
                              "/dev run M3 budget",
                              "/dev run M3 dry-run",
                              "/dev run M3 trace",
                              "/dev run M35 nav",
                              "/dev run M35 index",
                              "/dev run M35 staves",
                              "/dev run M35 bars",
                              "/dev run M35 delete",
                              "",
                              "Tools:" };
    for (const auto& spec : dev())
        lines.add ("- " + spec.name + " - " + spec.description);
    return lines.joinIntoString ("\n");
}

lang::Outcome<juce::var> ReadTools::prepareHostRequest (const juce::String& name, const juce::var& args, const juce::var&)
{
    auto request = newObject();
    auto* r = request.getDynamicObject();
    r->setProperty (keys::tool, name);
    if (name == "dev_getSelectedObjects")
    {
        r->setProperty (keys::maxItems, maxSelectedObjects.value);
    }
    else if (name == "dev_probeScriptAccess")
    {
        r->setProperty (keys::test, textArg (args, "test"));
        if (const auto count = cmd::toInt (args[keys::count]))
            r->setProperty (keys::count, *count);
    }
    else
        return lang::Outcome<juce::var>::failure ("unknown tool \"" + name + "\"");
    return request;
}

juce::String ReadTools::formatHostResult (const juce::String& name, const juce::var&, const juce::var& result, const juce::var& context)
{
    if (! result.isObject() || ! (result[keys::success].isBool() && (bool) result[keys::success]))
    {
        const auto error = result[keys::error].toString();
        return "Error: " + (error.isNotEmpty() ? error : juce::String ("Sibelius could not read the score."));
    }
    if (name == "dev_getSelectedObjects")
        return selectedObjects (result, context);
    if (name == "dev_probeScriptAccess")
        return probeResult (result);
    return oneLine (newObject());
}

lang::Outcome<juce::var> ReadTools::buildScriptRequest (const juce::String& test, const juce::var& args)
{
    const auto refuse = [] (const juce::String& why)
    { return lang::Outcome<juce::var>::failure (why); };
    const auto* fixture = findScriptFixture (test);
    if (fixture == nullptr)
        return refuse ("unknown test \"" + test + "\". Use count, hide, transpose, flags, call, budget, dry-run, trace, nav, index, staves, bars, or delete.");
    const auto parsed = text::parseOutsideJson (juce::String::fromUTF8 (fixture));
    if (! parsed.ok())
        return refuse (test + " fixture is not valid JSON");
    auto payload = parsed.get();
    auto* p = payload.getDynamicObject();
    if (p == nullptr)
        return refuse ("script fixture is not an object");

    const auto* functions = payload[keys::functions].getArray();
    const auto* body = payload[keys::body].getArray();
    if (functions != nullptr && ! functions->isEmpty() && (body == nullptr || body->isEmpty()))
    {
        auto call = newObject();
        call.getDynamicObject()->setProperty (keys::op, "call");
        call.getDynamicObject()->setProperty (keys::name, functions->getFirst()[keys::name]);
        call.getDynamicObject()->setProperty (keys::args, fixtureArguments (test, args));
        p->setProperty (keys::body, juce::Array<juce::var> { call });
    }

    auto options = newObject();
    options.getDynamicObject()->setProperty (keys::dryRun, test == "dry-run");
    options.getDynamicObject()->setProperty (keys::maxSteps, test == "budget" ? 50 : 10000);
    options.getDynamicObject()->setProperty (keys::trace, test == "trace");
    p->setProperty (keys::options, options);

    if (const auto checked = ScriptValidator::validate (payload); ! checked.ok())
        return checked.failedAs<juce::var>();
    auto copy = ScriptTool::cloneJsonVar (payload);
    if (! copy.isObject())
        return refuse ("script payload is not valid JSON");
    return copy;
}

juce::String ReadTools::formatScriptResult (const juce::var& result)
{
    const auto answer = ScriptTool::cloneJsonVar (result);
    const auto error = answer[keys::error].toString();
    auto out = newObject();
    auto* o = out.getDynamicObject();
    o->setProperty (keys::ok, error.isEmpty());
    o->setProperty (keys::result, answer[keys::result]);
    o->setProperty (keys::steps, answer[keys::steps]);
    if (error.isNotEmpty())
        o->setProperty (keys::error, error);
    if (auto* log = answer[keys::log].getArray(); log != nullptr && ! log->isEmpty())
        o->setProperty (keys::log, answer[keys::log]);
    o->setProperty (keys::note, "Paste this JSON into the M35 results table of the development log for nav, index, staves, bars and delete, or into the M3 table for flags, call, budget, dry-run and trace. "
                            "nav, index, staves, bars, flags, call, budget and trace are read-only; dry-run must not change the score; hide, transpose and delete change the score (undo them with the window's Undo button).");
    return oneLine (out);
}

juce::String barToken (const juce::var& context, int bar)
{
    const auto printed = cmd::printedBar (context, bar);
    return printed == juce::String (bar) ? printed : printed + "/i" + juce::String (bar);
}

void addQuarterField (juce::DynamicObject& target, const juce::var& source, const juce::Identifier& from, const juce::Identifier& to)
{
    if (! source.hasProperty (from))
        return;
    // Tick values come from the host; one that no tick count can be (not a
    // number, or beyond what a double holds exactly) is left out rather than
    // converted, which would be undefined.
    const auto& value = source[from];
    juce::int64 ticks = 0;
    if (value.isInt() || value.isInt64() || value.isBool())
        ticks = (juce::int64) value;
    else if (const auto number = cmd::toNumber (value); number && std::abs (*number) < 9.0e15)
        ticks = (juce::int64) *number;
    else
        return;
    if (ticks % music::ticksPerQuarter == 0)
    {
        target.setProperty (to, juce::var (ticks / music::ticksPerQuarter));
        return;
    }
    // std::round takes halves away from zero, as the listing promises.
    target.setProperty (to, std::round ((double) ticks / music::ticksPerQuarter * 1000.0) / 1000.0);
}
} // namespace cvt
