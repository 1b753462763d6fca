/*
 * Turns a model's runScript call into a payload the host can run, and turns the host's result back
 * into words for the user and JSON for the model. On the way in, prepare copies the arguments,
 * takes the script from source or from a sent tree, rewrites printed bar numbers, validates, and
 * strips spans last. On the way out, the crash, ran-nothing and changed-nothing checks build on
 * one another, and both formatters lean on them, so user and model hear the same verdict. Nothing
 * is kept between calls: the context and the result are passed in each time.
 */
#include "tools/cvt/chat/ScriptTool.h"

#include "engine/text/OutsideText.h"
#include "resources/EmbeddedResources.h"
#include "tools/cvt/catalog/FieldSchema.h"
#include "tools/cvt/catalog/ObjectCatalog.h"
#include "tools/cvt/catalog/ScoreContextHelpers.h"
#include "tools/cvt/chat/ScriptRejectionLog.h"
#include "tools/cvt/model/PayloadKeys.h"
#include "tools/cvt/script/ScriptParser.h"
#include "tools/cvt/validator/ScriptValidator.h"

#include <algorithm>
#include <map>

namespace cvt
{
namespace
{
    using juce::var;

    var newObject() { return var (new juce::DynamicObject()); }

    var typedString (const char* description)
    {
        auto o = newObject();
        o.getDynamicObject()->setProperty (keys::type, "string");
        o.getDynamicObject()->setProperty (keys::description, description);
        return o;
    }

    juce::String utf8 (const std::string& s) { return juce::String::fromUTF8 (s.data(), (int) s.size()); }

    juce::String resourceText (const char* name) { return utf8 (resources::loadText (name)); }

    // Used when a call brings no options of its own. The step budget comes from the score in the
    // context, so a large score gets more steps than the fixed minimum.
    var defaultOptions (const var& context)
    {
        auto o = newObject();
        o.getDynamicObject()->setProperty (keys::dryRun, false);
        o.getDynamicObject()->setProperty (keys::maxSteps, ScriptTool::stepBudgetFor (context));
        o.getDynamicObject()->setProperty (keys::trace, false);
        return o;
    }

    // Strings and booleans are kept out on purpose: a var converts both to numbers without
    // complaint, so true would otherwise pass for 1.
    bool isNumber (const var& v) { return v.isInt() || v.isInt64() || v.isDouble(); }

    /** The whole number a JSON number holds; nothing for fractions, booleans and the rest. */
    std::optional<int> wholeNumber (const var& v)
    {
        if (! isNumber (v))
            return std::nullopt;
        return cmd::toInt (v);
    }

    // For refusals of the script itself, where the stage ("parse" or "validate") helps to classify
    // the error. Missing arguments, summary or source set the payload directly instead and leave
    // the category empty.
    void reject (ScriptTool::Prepared& prepared, const juce::String& error, const juce::String& stage)
    {
        prepared.payload = lang::Outcome<var>::failure (error);
        const auto rejection = ScriptRejectionLog::classify (error, stage);
        prepared.rejectionCategory = rejection.category;
        prepared.rejectionConstruct = rejection.construct;
    }

    // Replaces one printed bar number by its internal one. The path goes in front of the error, so
    // a refusal reads like "body[2].args[0]: ..." and points at the literal that could not be
    // mapped.
    lang::Outcome<bool> convertBarLiteral (var& literal, const var& context, const juce::String& path)
    {
        const auto value = wholeNumber (literal);
        // Zero and anything that is not a whole number stay as written and count as success; they
        // are left for the later checks to judge.
        if (! value || *value == 0)
            return true;
        const auto internal = cmd::printedToInternal (context, *value);
        if (! internal.ok())
            return lang::Outcome<bool>::failure (path + ": " + internal.errorText());
        literal = internal.get();
        return true;
    }

    // An explicit "crashed" or "ok" decides, even when an "ok" result also carries an error text.
    // Only a result with neither word is judged by whether its error is non-empty.
    bool executionCrashed (const var& result)
    {
        const auto execution = result[keys::execution].toString();
        if (execution == "crashed")
            return true;
        if (execution == "ok")
            return false;
        return result[keys::error].toString().isNotEmpty();
    }

    const char* const changedNothingText = "The script ran but changed nothing.";

    // Takes a boolean as it is and a number as true when it is not 0; a value that toInt cannot
    // read counts as false.
    bool isTrue (const var& v) { return v.isBool() ? (bool) v : cmd::toInt (v).value_or (0) != 0; }

    juce::String typeWords (const juce::String& type)
    {
        if (type.isEmpty())
            return "object";
        static const std::map<juce::String, juce::String> words {
            { "NoteRest", "note rest" }, { "Note", "note" }, { "BarObject", "item" }, { "Staff", "staff" }, { "Bar", "bar" },
        };
        // A type without an entry is shown under its own name, so a new object kind still gives a
        // readable line without a change here.
        const auto found = words.find (type);
        return found != words.end() ? found->second : type;
    }

    /** Whether a row of the dry run's log changes the score. The runner logs
        every call it stands in for, reads among them (NthStaff on the way to
        a bar): a read is no change, and is never offered as one. */
    bool rowChangesScore (const var& row)
    {
        if (row[keys::op].toString() != "callMethod")
            return true;
        const auto method = row[keys::method].toString().toStdString();
        // When the catalogue knows the method on this receiver's type, its answer is final.
        // Otherwise only the name is left to go by, and a name that may change the score counts as
        // a change.
        if (const auto* spec = ObjectCatalog::findMethod (row[keys::obj][keys::type].toString().toStdString(), method))
            return spec->changesScore;
        // push is the runner's Push on a script's own list.
        return method != "Push" && ObjectCatalog::methodNameMayChangeScore (method);
    }

    // Builds one line of the proposal: a verb chosen from the property or method, then the object
    // with whatever staff, bar and pitch the row gives. For a "Transpose" call on a Note whose
    // only detail is pitch 60, target becomes "note on MIDI 60" and the line "Transpose note on
    // MIDI 60".
    juce::String proposalLine (const var& row, const var& context)
    {
        const auto& obj = row[keys::obj];
        const auto type = obj[keys::type].toString();
        const bool isObject = obj.getDynamicObject() != nullptr;
        // These types tell the user nothing about what is touched, so the fallback wording names
        // the property or method instead of the object.
        const bool generic = ! isObject || type.isEmpty() || type == "object" || type == "null" || type == "value";

        juce::String target = "an object";
        if (isObject)
        {
            juce::StringArray details;
            // Each detail is added only when it is a whole number, so a row with none of them
            // gives the bare type word without " on ".
            if (const auto staff = wholeNumber (obj[keys::staffNum]))
                details.add (cmd::staffName (context, *staff));
            if (const auto bar = wholeNumber (obj[keys::bar]))
                details.add ("bar " + cmd::printedBar (context, *bar));
            if (const auto pitch = wholeNumber (obj[keys::pitch]))
                details.add ("MIDI " + juce::String (*pitch));
            target = typeWords (type);
            if (! details.isEmpty())
                target << " on " << details.joinIntoString (", ");
        }

        const auto op = row[keys::op].toString();
        const auto member = op == "setProp" ? row[keys::prop].toString() : row[keys::method].toString();
        // The fallback for members without a verb of their own. With a generic object and no
        // member name either, it still yields "Change " and the target.
        const auto change = [&] { return generic && member.isNotEmpty() ? "Change " + member : "Change " + target; };
        if (op == "setProp")
        {
            // The written value picks the verb: setting Hidden to true or 1 reads "Hide", setting
            // it to false or 0 reads "Show".
            if (member == "Hidden")
                return (isTrue (row[keys::value]) ? "Hide " : "Show ") + target;
            if (member == "Small")
                return isTrue (row[keys::value]) ? "Make " + target + " a small staff" : "Unmark " + target + " as a small staff";
            return change();
        }
        if (member == "Transpose")
            return "Transpose " + target;
        if (member == "Delete")
            return "Delete " + target;
        if (member == "AddNote")
            return "Add a note to " + target;
        return change();
    }
} // namespace

// Copying a var shares the object or array behind it, so anything that edits a payload needs this
// round trip first, or the edit would show in the caller's value as well.
var ScriptTool::cloneJsonVar (const var& value)
{
    if (value.isVoid())
        return {};
    return text::parseOutsideJsonValue (juce::JSON::toString (value, true)).valueOr ({});
}

var ScriptTool::buildToolDefinition()
{
    auto numbering = newObject();
    numbering.getDynamicObject()->setProperty (keys::type, "string");
    numbering.getDynamicObject()->setProperty (keys::enumeration, juce::Array<var> { "printed", "internal" });
    numbering.getDynamicObject()->setProperty (keys::description, "printed (default) = user bar numbers in NthBar args and args fromBar/toBar/bar. internal = already 1-based internal bars.");

    auto properties = newObject();
    auto* p = properties.getDynamicObject();
    p->setProperty (keys::summary, typedString ("One short imperative instruction for the user (e.g. 'Transpose selected high notes up an octave'). Never past tense. Never use internal names."));
    p->setProperty (keys::source, typedString ("Orvex source. The script has no parameters. A parameter type is optional. Talk to the user with print of a full sentence. See few-shots."));
    p->setProperty (keys::barNumbering, numbering);

    auto parameters = newObject();
    parameters.getDynamicObject()->setProperty (keys::type, "object");
    parameters.getDynamicObject()->setProperty (keys::properties, properties);
    // barNumbering is left out because prepare has a default for it: anything other than
    // "internal" is read as printed.
    parameters.getDynamicObject()->setProperty (keys::required, juce::Array<var> { "summary", "source" });

    return buildFunctionTool ("runScript",
                              "Walk live score objects with Orvex (branch/loop/method calls). Score edits go through this tool. execute_score_commands is only for undo and noteFeedback.",
                              false, parameters);
}

juce::String ScriptTool::promptSection()
{
    // The three fixed texts are data files so that they stay exactly as
    // written; the catalogue's parts between them follow the catalogue.
    juce::String section = resourceText ("cvt/script-prompt-a.txt");
    section << utf8 (ObjectCatalog::stringInterfaceText()) << "\n";
    section << resourceText ("cvt/script-prompt-b.txt");
    section << utf8 (ObjectCatalog::scoreMap()) << utf8 (ObjectCatalog::helpersIndexText());
    section << resourceText ("cvt/script-prompt-c.txt");
    return section;
}

// Walks the whole tree depth first and extends the path at each step, so an error names its exact
// place. A failure stops the walk with earlier literals already rewritten; a tree that failed must
// be dropped, as prepare does, and not converted again.
lang::Outcome<bool> ScriptTool::convertNodeBars (var& node, const var& context, const juce::String& path)
{
    if (auto* array = node.getArray())
    {
        for (int i = 0; i < array->size(); ++i)
            if (auto converted = convertNodeBars (array->getReference (i), context, path + "[" + juce::String (i) + "]"); ! converted.ok())
                return converted;
        return true;
    }
    auto* object = node.getDynamicObject();
    if (object == nullptr)
        return true;

    // Only a number standing directly as the first argument of NthBar is a bar label. Other
    // numbers in the script, and a first argument that is a variable or an expression, are not
    // converted.
    if (object->getProperty (keys::op).toString() == "callMethod" && object->getProperty (keys::method).toString() == "NthBar")
    {
        auto target = object->getProperty (keys::obj);
        // The receiver and the arguments are walked before the literal is touched, so NthBar calls
        // nested in either are converted too.
        if (auto converted = convertNodeBars (target, context, path + ".obj"); ! converted.ok())
            return converted;
        object->setProperty (keys::obj, target);
        auto args = object->getProperty (keys::args);
        if (auto converted = convertNodeBars (args, context, path + ".args"); ! converted.ok())
            return converted;
        // The walk above leaves plain numbers alone, so this literal is converted exactly once. If
        // printed bar 5 is internal bar 7, args [5] becomes [7]; a second pass would look up 7 as
        // a printed label and could land on another bar.
        if (auto* list = args.getArray(); list != nullptr && ! list->isEmpty() && isNumber (list->getReference (0)))
            if (auto converted = convertBarLiteral (list->getReference (0), context, path + ".args[0]"); ! converted.ok())
                return converted;
        object->setProperty (keys::args, args);
        // Returns here so that the general member loop below does not visit obj and args again and
        // convert nested calls twice.
        return true;
    }

    auto& members = object->getProperties();
    for (int i = 0; i < members.size(); ++i)
    {
        auto value = members.getValueAt (i);
        if (auto converted = convertNodeBars (value, context, path + "." + members.getName (i).toString()); ! converted.ok())
            return converted;
        // Setting a name that already exists replaces its value without adding or moving members,
        // so the index loop stays valid.
        members.set (members.getName (i), value);
    }
    return true;
}

namespace
{
    // Puts the script's functions and body on the call: parsed from its
    // source when it has one (replacing any tree sent beside it), else as
    // sent. False, with the preparation refused, when neither gives a script.
    bool takeScript (juce::DynamicObject& call, const juce::String& source, ScriptTool::Prepared& prepared)
    {
        if (source.isEmpty())
        {
            // Without source a ready tree is enough, provided functions is an array and body is
            // present; what they contain is left to the validator.
            if (call.getProperty (keys::functions).isArray() && call.hasProperty (keys::body))
                return true;
            prepared.payload = lang::Outcome<var>::failure ("runScript: missing source");
            return false;
        }
        const auto parsed = ScriptParser::parse (source);
        if (! parsed.ok())
        {
            reject (prepared, ScriptParser::errorSentence (parsed), "parse");
            return false;
        }
        auto* tree = parsed.get().getDynamicObject();
        // Holds the parser's tree to the same shape as a sent one, so that the code after this can
        // rely on both members being there.
        if (tree == nullptr || ! tree->getProperty (keys::functions).isArray() || ! tree->hasProperty (keys::body))
        {
            reject (prepared, "runScript: parser returned no script", "validate");
            return false;
        }
        call.setProperty (keys::functions, tree->getProperty (keys::functions));
        call.setProperty (keys::body, tree->getProperty (keys::body));
        call.removeProperty (keys::routine);
        call.removeProperty (keys::callees);
        return true;
    }

    // The validator's verdict on the payload, and for a run the check that
    // its top level runs; the first refusal, or success.
    lang::Outcome<bool> checkPayload (var& payload, ScriptTool::Purpose purpose)
    {
        // The general validation comes first, so the run checks only see a payload that has passed
        // it. Its failure is returned before they are tried.
        if (auto checked = ScriptValidator::validate (payload); ! checked.ok())
            return checked.failedAs<bool>();
        if (purpose == ScriptTool::Purpose::run)
            for (const auto check : { &ScriptValidator::checkTopLevelRuns, &ScriptValidator::checkRunFaults })
                if (auto runs = check (payload); ! runs.ok())
                    return runs.failedAs<bool>();
        return true;
    }
} // namespace

// The steps depend on their order: the script must be on the call before its bars can be
// converted, and the bars must be internal before the payload is validated. Each refusal returns
// at once with the reason in payload and mutating still false.
ScriptTool::Prepared ScriptTool::prepare (const var& args, const var& context, Purpose purpose)
{
    Prepared prepared;
    if (args.getDynamicObject() == nullptr)
    {
        prepared.payload = lang::Outcome<var>::failure ("runScript: missing arguments");
        return prepared;
    }
    // Stored before the other checks, so a call refused later still has its summary.
    prepared.summary = args[keys::summary].toString().trim();
    if (prepared.summary.isEmpty())
    {
        prepared.payload = lang::Outcome<var>::failure ("runScript: missing summary");
        return prepared;
    }

    // Members are removed and bars rewritten below, so the work is done on a copy and the caller's
    // arguments stay as they were sent.
    auto copy = cloneJsonVar (args);
    auto* call = copy.getDynamicObject();
    if (call == nullptr)
    {
        prepared.payload = lang::Outcome<var>::failure ("runScript: arguments are not an object");
        return prepared;
    }
    // source and barNumbering have to be read before the loop below removes them.
    const auto source = call->getProperty (keys::source).toString();
    const bool convertBars = call->getProperty (keys::barNumbering).toString() != "internal";
    for (const auto* name : { "summary", "barNumbering", "source", "args" })
        call->removeProperty (name);

    // takeScript has already put the reason into prepared when it returns false.
    if (! takeScript (*call, source, prepared))
        return prepared;

    // Options sent with the call are taken whole: defaults are not merged into them here, and
    // withDryRun later fills in a missing maxSteps or trace.
    auto options = call->getProperty (keys::options);
    if (options.isVoid())
        options = defaultOptions (context);

    auto functions = call->getProperty (keys::functions);
    auto body = call->getProperty (keys::body);
    if (convertBars)
    {
        // The functions go first, and the body is converted only if they succeeded, so the error
        // reported is the first in that order. Its path starts with "functions" or "body".
        auto converted = convertNodeBars (functions, context, "functions");
        if (converted.ok())
            converted = convertNodeBars (body, context, "body");
        if (! converted.ok())
        {
            reject (prepared, converted.errorText(), "validate");
            return prepared;
        }
    }

    // Built afresh from three members, so whatever else the call carried does not reach the host.
    auto payload = newObject();
    payload.getDynamicObject()->setProperty (keys::functions, functions);
    payload.getDynamicObject()->setProperty (keys::body, body);
    payload.getDynamicObject()->setProperty (keys::options, options);
    if (const auto checked = checkPayload (payload, purpose); ! checked.ok())
    {
        reject (prepared, checked.errorText(), "validate");
        return prepared;
    }

    // Asked only once the payload has passed its checks. The spans come off last, so the validator
    // still had them to work with.
    prepared.mutating = ScriptValidator::isMutating (payload);
    prepared.payload = ScriptParser::stripSpans (payload);
    return prepared;
}

// dryRun is overwritten each time, while maxSteps and trace are filled in only when missing.
// Options {maxSteps: 35000} with dryRun true become {maxSteps: 35000, dryRun: true, trace: false},
// so the dry run has the same budget as the real one. A payload that is not an object comes back
// as a plain copy.
var ScriptTool::withDryRun (const var& payload, bool dryRun)
{
    auto copy = cloneJsonVar (payload);
    if (auto* object = copy.getDynamicObject())
    {
        auto options = object->getProperty (keys::options);
        if (options.getDynamicObject() == nullptr)
            options = newObject();
        auto* o = options.getDynamicObject();
        o->setProperty (keys::dryRun, dryRun);
        if (! o->hasProperty (keys::maxSteps))
            o->setProperty (keys::maxSteps, 10000);
        if (! o->hasProperty (keys::trace))
            o->setProperty (keys::trace, false);
        object->setProperty (keys::options, options);
    }
    return copy;
}

// Keeps the log's order and gives one line per changing row, so repeated edits appear repeatedly.
// Without such a row, or without a log, the user gets the general sentence rather than an empty
// list.
juce::String ScriptTool::describeDryRun (const var& result, const var& context)
{
    juce::StringArray lines;
    if (auto* log = result[keys::log].getArray())
        for (const auto& row : *log)
            if (const auto op = row[keys::op].toString(); (op == "setProp" || op == "callMethod") && rowChangesScore (row))
                lines.add ("- " + proposalLine (row, context));
    if (lines.isEmpty())
        return "This will change the score.";
    return "This will:\n" + lines.joinIntoString ("\n");
}

bool ScriptTool::ranNothing (const var& result)
{
    const auto steps = result[keys::steps];
    // A missing step count is not zero steps: only a number equal to 0 counts. A crash is excluded
    // because it has its own message.
    return ! executionCrashed (result) && isNumber (steps) && (double) steps == 0.0;
}

// The order matters. A crash or a printed message rules this out at once, zero steps settle it
// without any counts, and only then are the host's counts read. With writes 0 and an empty methods
// list the answer is true; with writes 1 it is false.
bool ScriptTool::changedNothing (const var& result)
{
    if (executionCrashed (result))
        return false;
    if (auto* messages = result[keys::messages].getArray(); messages != nullptr && ! messages->isEmpty())
        return false;
    if (ranNothing (result))
        return true;
    const auto& changes = result[keys::changes];
    const auto writes = changes[keys::writes];
    auto* methods = changes[keys::methods].getArray();
    // Counts that are missing or malformed give false, so a run is called unchanged only when the
    // host's figures show it.
    if (! isNumber (writes) || (double) writes != 0.0 || methods == nullptr)
        return false;
    // The host names the methods it called, not the kinds of their
    // receivers: any kind's method of the name that changes the score counts.
    for (const auto& method : *methods)
        if (const auto name = method.toString().toStdString(); ObjectCatalog::methodNameMayChangeScore (name))
            return false;
    return true;
}

// Reads the outcome as the host gave it and does not derive one from message levels as
// formatToolResult does. A script that ran statements but changed nothing is not a failure here.
bool ScriptTool::userResultFailed (const var& result)
{
    return executionCrashed (result) || result[keys::outcome].toString() == "failed" || ranNothing (result);
}

juce::String ScriptTool::formatGenericFailure (const juce::String& detail, bool withDetail)
{
    juce::String text = "I couldn't do that. Try saying it another way.";
    if (withDetail && detail.isNotEmpty())
        text << "\n" << detail;
    return text;
}

// With 100 bars, 4 staves, 1000 notes and 200 objects, staffBars is 100 * (4 + 1) = 500 and the
// budget 10000 + 50000 + 14000 + 15000 = 89000. At 20000 notes the note share alone is 1000000, so
// the result is held at 600000.
int ScriptTool::stepBudgetFor (const var& context)
{
    // Missing, negative or non-numeric counts add nothing. Working in double keeps large counts
    // from overflowing an int before the clamp.
    const auto whole = [] (const var& v) { return v.isInt() || v.isInt64() || v.isDouble() ? std::max (0.0, (double) v) : 0.0; };
    const auto* staves = context[keys::staffList].getArray();
    // The extra 1 is the system staff, so bars still count when the context has no staff list.
    const auto staffBars = whole (context[keys::barCount]) * ((staves != nullptr ? staves->size() : 0) + 1);
    const auto steps = minStepBudget.value + stepsPerNote * whole (context[keys::noteCount]) + stepsPerObject * whole (context[keys::objectCount]) + stepsPerStaffBar * staffBars;
    // Clamped before the cast, so the value always fits an int.
    return (int) std::clamp (steps, (double) minStepBudget.value, (double) maxStepBudget.value);
}

namespace
{
    // Where a run the budget stopped had come to, as the user reads the score.
    juce::String reachedText (const var& result)
    {
        // Absent or non-positive numbers mean that part of the place is unknown; with neither part
        // the text is empty and the caller's sentence stands alone. The leading space at the end
        // is there because the text is appended to that sentence.
        const auto reached = result[keys::reached];
        const auto staffNum = wholeNumber (reached[keys::staffNum]).value_or (0);
        const auto bar = wholeNumber (reached[keys::barNumber]).value_or (0);
        if (staffNum <= 0 && bar <= 0)
            return {};
        // The place is worded with the context inside the result, since the caller passes none;
        // bar numbers there are internal and are printed through it.
        const auto context = result[keys::context];
        juce::String place;
        if (bar > 0)
            place << "bar " << cmd::printedBar (context, bar);
        if (staffNum > 0)
            place << (place.isEmpty() ? "" : " of ") << cmd::staffName (context, staffNum);
        return " It stopped at " + place + ".";
    }
} // namespace

// The first case that fits wins: crash, nothing changed, the script's own messages, then the
// summary with "Done.". A script that printed something is therefore shown by its messages alone,
// without the summary.
juce::String ScriptTool::formatUserResult (const var& result, const juce::String& summary, bool withDetail)
{
    if (executionCrashed (result))
    {
        const auto error = result[keys::error].toString();
        // The two limits are recognised by a word inside the error text and get advice of their
        // own, whatever withDetail says. The host's wording must keep these words for that to
        // work.
        if (error.contains ("STEP_BUDGET"))
            return "That needed too many steps. Try a smaller range." + reachedText (result);
        if (error.contains ("CALL_DEPTH"))
            return "That was nested too deeply. Try a simpler request.";
        return formatGenericFailure (error, withDetail);
    }
    if (changedNothing (result))
        return changedNothingText;
    if (auto* messages = result[keys::messages].getArray(); messages != nullptr && ! messages->isEmpty())
    {
        juce::StringArray texts;
        for (const auto& message : *messages)
            texts.add (message[keys::text].toString());
        return texts.joinIntoString ("\n");
    }
    return summary.isEmpty() ? juce::String ("Done.") : summary + "\nDone.";
}

juce::String ScriptTool::formatToolResult (const var& result)
{
    // Messages and reached are placed in the answer, so they are taken from a copy and share
    // nothing with the caller's result.
    const auto copy = cloneJsonVar (result);
    const bool crashed = executionCrashed (copy);
    auto messages = copy[keys::messages];
    // Guarantees an array, both for the answer and for the loop below, which uses getArray without
    // a null check.
    if (! messages.isArray())
        messages = juce::Array<var>();

    auto outcome = copy[keys::outcome].toString();
    if (outcome.isEmpty())
    {
        // Only for a host that gave no outcome: the worst message level decides. An error ends the
        // search, while a warning lets it go on, so a warning followed by an error gives "failed".
        outcome = "completed";
        for (const auto& message : *messages.getArray())
        {
            const auto level = message[keys::level].toString();
            if (level == "error")
            {
                outcome = "failed";
                break;
            }
            if (level == "warning")
                outcome = "warnings";
        }
    }

    // Neither done nor failed: the model hears that nothing happened, and why
    // the user was not told it was done.
    const bool nothing = changedNothing (copy);
    // Replaces even an outcome the host gave, so "completed" does not reach the model for a run
    // that did nothing.
    if (nothing)
        outcome = "unchanged";

    auto answer = newObject();
    auto* a = answer.getDynamicObject();
    a->setProperty (keys::execution, crashed ? "crashed" : "ok");
    a->setProperty (keys::outcome, outcome);
    a->setProperty (keys::messages, messages);
    if (nothing)
        a->setProperty (keys::note, changedNothingText);
    if (crashed)
        a->setProperty (keys::error, copy[keys::error].toString());
    // How far a run the budget stopped had come, for the model to go on from.
    if (crashed && copy[keys::reached].isObject())
        a->setProperty (keys::reached, copy[keys::reached]);
    return juce::JSON::toString (answer, false);
}
} // namespace cvt
