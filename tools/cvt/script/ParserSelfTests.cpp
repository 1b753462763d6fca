/*
 * Feeds known scripts to the parser and gathers each departure from the expected tree or error
 * sentence. The checks share one convention: an empty string is a pass, anything else is a message
 * starting with the case's name. A typical check parses, looks at the line and column marks,
 * strips them, compares the tree and then validates it, stopping at the first step that fails.
 * promptFaults works on different input, the prompt text that describes the language, and looks
 * for phrases that must or must not be there. runSelfTests passes the results to one tally and
 * answers its report.
 */
#include "tools/cvt/model/PayloadKeys.h"
#include "tools/cvt/script/ExampleScripts.h"
#include "engine/text/OutsideText.h"
#include "tools/cvt/script/ExampleTrees.h"
#include "tools/cvt/script/ParserSelfTestCases.h"
#include "tools/cvt/script/ScriptParser.h"
#include "tools/cvt/script/ScriptTree.h"
#include "tools/cvt/script/SelfTestSupport.h"
#include "tools/cvt/validator/ScriptValidator.h"

#include <algorithm>

namespace cvt
{
namespace
{
using juce::var;

// Quotes inside the text are not escaped, so the result is for reading and not for parsing back.
juce::String quoted (const juce::String& text) { return "\"" + text + "\""; }

// Walks the tree depth first and answers the first fault found, or an empty string. The path grows
// on the way down, giving for example count.functions[0].body[2]. It has to run on the tree as
// parsed, before stripSpans.
juce::String checkSpans (const var& value, const juce::String& path)
{
    if (auto* array = value.getArray())
    {
        for (int i = 0; i < array->size(); ++i)
            if (auto fault = checkSpans (array->getReference (i), path + "[" + juce::String (i) + "]"); fault.isNotEmpty())
                return fault;
        return {};
    }
    auto* object = value.getDynamicObject();
    // Numbers, strings, booleans and null are leaves: they have no place of their own, and nothing
    // lies below them.
    if (object == nullptr)
        return {};

    // Only a string counts as a name here; an object whose name member holds another object or a
    // list is not taken for a named node.
    const bool namedText = object->hasProperty (keys::name) && object->getProperty (keys::name).isString();
    // Three shapes must carry a place: anything with an op, a named object with a body, and a
    // named object with none of value, body and functions. A name beside a value but without an op
    // or a body is exempt.
    const bool needsSpans = object->hasProperty (keys::op) || (namedText && object->hasProperty (keys::body))
                            || (namedText && ! object->hasProperty (keys::value) && ! object->hasProperty (keys::body) && ! object->hasProperty (keys::functions));
    if (needsSpans)
    {
        if (! object->hasProperty (keys::line) || ! object->hasProperty (keys::col))
            return path + " is missing _line/_col";
        // Lines and columns count from 1. A value that is no number reads as 0 through the int
        // cast, so it fails here as well.
        if ((int) object->getProperty (keys::line) <= 0 || (int) object->getProperty (keys::col) <= 0)
            return path + " has a non-positive span";
    }
    // Descends even when this object needs no place itself, because such an object can still hold
    // nodes that do.
    for (const auto& member : object->getProperties())
        if (auto fault = checkSpans (member.value, path + "." + member.name.toString()); fault.isNotEmpty())
            return fault;
    return {};
}

// Checks one source against its expected tree and, if asked, against the validator. The source is
// taken as plain ASCII, while the expected JSON is read as UTF-8.
juce::String expectShape (const juce::String& name, const char* source, const char* expectedJson, bool validate)
{
    const auto parsed = ScriptParser::parse (source);
    if (! parsed.ok())
        return name + ": " + ScriptParser::errorSentence (parsed);
    // The marks are checked first because the next step removes them; the expected JSON is
    // compared without them.
    if (auto fault = checkSpans (parsed.get(), name); fault.isNotEmpty())
        return fault;
    auto tree = ScriptParser::stripSpans (parsed.get());
    // JSON that does not parse becomes an empty var instead of ending the test, so the comparison
    // below runs against that.
    const auto expected = text::parseOutsideJson (juce::String::fromUTF8 (expectedJson)).valueOr ({});
    // Compared before validation, so that what is judged is the parser's own tree and not one the
    // validator has already handled.
    if (auto difference = script::firstDifference (tree, expected, name); difference.isNotEmpty())
        return difference;
    if (validate)
        if (const auto result = ScriptValidator::validate (tree); ! result.ok())
            return name + ": validate: " + result.errorText();
    return {};
}

// Checks that two spellings lead to one tree. The marks are stripped from both sides, since the
// same node sits at different columns in different spellings and would otherwise count as a
// difference.
juce::String expectSameAst (const juce::String& name, const char* left, const char* right)
{
    const auto l = ScriptParser::parse (left);
    if (! l.ok())
        return name + ": left parse: " + ScriptParser::errorSentence (l);
    const auto r = ScriptParser::parse (right);
    if (! r.ok())
        return name + ": right parse: " + ScriptParser::errorSentence (r);
    return script::firstDifference (ScriptParser::stripSpans (l.get()), ScriptParser::stripSpans (r.get()), name);
}

// Runs one table entry as its kind demands. Valid must parse and validate, Parses must only parse,
// and Invalid must parse but fail validation with the given text. The other three must fail in the
// parser and differ in how closely the sentence is checked.
juce::String runSourceCase (const script::cases::Source& c)
{
    using script::cases::Kind;
    const juce::String name (c.name);
    const auto parsed = ScriptParser::parse (juce::String::fromUTF8 (c.source));
    // Made before the outcome is known, but read only on paths where the parse has failed.
    const auto refusal = ScriptParser::errorSentence (parsed);
    const juce::String text = juce::String::fromUTF8 (c.text);
    const auto lineText = "line " + juce::String (c.line);

    switch (c.kind)
    {
        case Kind::Valid:
        case Kind::Parses:
        case Kind::Invalid:
        {
            if (! parsed.ok())
                return name + ": " + refusal;
            // Leaves before the validator, so a script that parses but means nothing valid still
            // passes under this kind.
            if (c.kind == Kind::Parses)
                return {};
            auto tree = ScriptParser::stripSpans (parsed.get());
            const auto result = ScriptValidator::validate (tree);
            if (c.kind == Kind::Valid)
                return result.ok() ? juce::String() : name + ": validate: " + result.errorText();
            if (result.ok())
                return name + ": expected an error";
            return result.errorText().contains (text) ? juce::String() : name + ": expected " + quoted (text) + " in " + quoted (result.errorText());
        }
        case Kind::RejectMessage:
            if (parsed.ok())
                return name + ": expected an error";
            // The line and the text are looked for separately, so they may stand anywhere in the
            // sentence and in either order.
            if (! refusal.contains (lineText) || ! refusal.contains (text))
                return name + ": expected " + lineText + " and " + quoted (text) + " in " + quoted (refusal);
            if (! refusal.startsWith ("Orvex:"))
                return name + ": expected Orvex prefix in " + quoted (refusal);
            return {};
        case Kind::Reject:
            if (parsed.ok())
                return name + ": expected an error";
            if (! refusal.contains (lineText))
                return name + ": expected " + lineText + " in " + quoted (refusal);
            // The text must stand between single quotes, the way the lexer names an unexpected
            // token. For a text of => the sentence has to contain '=>', not merely the two
            // characters.
            if (! refusal.contains ("'" + text + "'"))
                return name + ": expected '" + text + "' in " + quoted (refusal);
            return {};
        case Kind::JsMethod:
        {
            if (parsed.ok())
                return name + ": expected an error";
            // The whole sentence must match, hint included. The line is fixed, so each source of
            // this kind has to put the method call on its third line, whatever c.line says.
            const auto expected = "Orvex: line 3: no method " + quoted (text) + ". " + juce::String::fromUTF8 (c.hint);
            return refusal == expected ? juce::String() : name + ": expected " + quoted (expected) + " got " + quoted (refusal);
        }
    }
    // Each case above returns, so only a kind without a case gets here, and it would count as a
    // pass. A new Kind needs its own case.
    return {};
}

juce::String bracketProperty()
{
    const juce::String expected = "Orvex: line 3: brackets index an array, as in list[i]. Properties are obj.Prop.";
    const auto parsed = ScriptParser::parse ("function t()\n{\n  note[\"_property:foo\"] = 1;\n}\n");
    const auto refusal = ScriptParser::errorSentence (parsed);
    return refusal == expected ? juce::String() : "bracket property: expected " + quoted (expected) + " got " + quoted (refusal);
}

// Checks that a chain of + over text becomes nested joins even with a number in the middle. The
// chain groups from the left: (("Removed..." + n) + "."), so the outer join holds the inner one as
// its left operand.
juce::String ossiaJoin()
{
    const auto parsed = ScriptParser::parse ("let n = 19;\nprint(\"Removed the ossia on staff \" + n + \".\");\n");
    if (! parsed.ok())
        return "ossia join: " + ScriptParser::errorSentence (parsed);
    auto tree = ScriptParser::stripSpans (parsed.get());
    if (const auto result = ScriptValidator::validate (tree); ! result.ok())
        return "ossia join: validate: " + result.errorText();
    const auto& body = tree[keys::body];
    // The let is body[0] and the print is body[1], so fewer than two statements would make the
    // lookups below meaningless.
    if (body.size() <= 1)
        return "ossia join: missing print";
    // Reads the outer and the inner op afresh at each call, so the same lambda serves before and
    // after the second validation.
    auto ops = [&] { return std::pair { script::opOf (body[1][keys::value]), script::opOf (body[1][keys::value][keys::a]) }; };
    if (ops().first != "join")
        return "ossia join: outer op is " + quoted (ops().first);
    if (ops().second != "join")
        return "ossia join: inner op is " + quoted (ops().second);
    // Validating a tree twice must leave it as it was after the first time; a join turned into
    // another op would show up here.
    if (const auto again = ScriptValidator::validate (tree); ! again.ok())
        return "ossia join: second validate: " + again.errorText();
    if (ops().first != "join" || ops().second != "join")
        return "ossia join: second validate changed the ops";
    return {};
}
} // namespace

namespace script
{
// Answers one fault for each rule the prompt breaks, or an empty list. It does not stop at the
// first, and it compares exact text, case and line breaks included, so rewording the prompt means
// changing the phrases here as well.
juce::StringArray promptFaults (const juce::String& prompt)
{
    // Each phrase must occur word for word. The first spans several lines, so its indentation and
    // line breaks have to match too.
    static const char* const phrases[] = {
        "interface String {\n  readonly length: number;\n  toLowerCase(): string;\n  toUpperCase(): string;\n  includes(sub: string): boolean;\n  indexOf(sub: string): number; // -1 if not found\n  startsWith(sub: string): boolean;\n  trim(): string;\n  slice(start: number, end: number): string;\n}",
        "These members exist only on a string, except .length which also counts a list.",
        "list.push(item) appends on a list from [].",
        "list.includes(item) and list.indexOf(item) test membership",
        "let, const, and var are all accepted.",
        "== and === are both accepted",
        "A template with ${expr} is the same as",
        "called with name(expr, ...) (positional by parameter order).",
        "\"Piano\".includes(\"piano\") is false.",
        "indexOf returns -1 when the needle is missing.",
        "It does not swap the way substring does.",
        "substring is not supported.",
        "[] and [a, b] are lists (SparseArray in the runner). { k: v } is a fixed-key object; read with dict.k.",
        "list.length and text.length are the count.",
        "text[i] is the character at i.",
        "Walk Score with StaffCount + NthStaff",
        "for (const item of expr) is only for Selection, Folder, SparseArray",
        "No for...in.",
        "No for...of on Score, Staff, Bar, or NoteRest.",
        "NumChildren lists such as score.DynamicParts and Sibelius.Plugins use list[i]",
        "let found: Tuplet[] = [], for (const obj of Selection)",
        "if (obj.Type == \"NoteRest\")",
        "if (obj.Type == \"Tuplet\")",
        "Find the middle piano staff",
        "Write a melody from a list of {pitch, duration} objects:",
        "Search then act with null (optional annotation, === null guard):",
        "function name(param: Type, ...)",
        "A parameter type is optional. Calls must agree.",
        "let pianoStaff: Staff = null;",
        "let harpName: string = null;",
        "null may later be a score object, or a string, number, or boolean.",
        "let found: Tuplet[] = [];",
        "not SparseArray.",
        "Rejected: console.log",
    };
    juce::StringArray faults;
    auto containsAny = [&] (std::initializer_list<const char*> texts)
    {
        return std::any_of (texts.begin(), texts.end(), [&] (const char* t) { return prompt.contains (t); });
    };
    for (const auto* phrase : phrases)
        if (! prompt.contains (phrase))
            faults.add ("prompt missing " + quoted (phrase));
    // The type may be named in the prompt, but not in a declaration that a reader could copy. The
    // next check asks for the sentence that forbids it.
    if (containsAny ({ "let list: SparseArray", "let found: SparseArray" }))
        faults.add ("prompt must not teach SparseArray as a type annotation");
    if (! prompt.contains ("SparseArray as a type annotation"))
        faults.add ("prompt should reject SparseArray as a type annotation");
    if (containsAny ({ "lower(text)", "find(text, needle)" }))
        faults.add ("prompt still teaches lower(text) or find(text, needle)");
    // These are teaching forms, not bare names. The bare "len(" is even required further down, so
    // a phrase added here must be long enough not to hit the sentence that rejects the old name.
    if (containsAny ({ "| len |", "| index |", "| substr |", "| concat |", "Character access stays index", "A list has len(list)", "index(collection",
                       "write index(", "Write len(", "use arrayOf(", "use dictOf(", "use substr(", "use concat(", "| arrayOf |", "dictOf({k: v})",
                       "{a:1} as a value", "the same as arrayOf()" }))
        faults.add ("prompt still teaches retired builtins len/index/substr/concat/arrayOf/dictOf");
    if (containsAny ({ "foreach (Type item in expr)", "foreach (item in expr)", "legacy spelling", "hidden alias", "Use list.Push", "Prefer name(param:" }))
        faults.add ("prompt still teaches removed spellings (foreach / Push / named calls)");
    // Each name is looked up in the whole prompt, not on one line. One fault covers them all, so
    // the message does not tell which name is absent.
    const auto rejectedLineNames = { "Rejected: console.log", "len(", "arrayOf(", "dictOf(", "list.Push", "name(param: expr)", "No foreach." };
    if (! std::all_of (rejectedLineNames.begin(), rejectedLineNames.end(), [&] (const char* t) { return prompt.contains (t); }))
        faults.add ("prompt Rejected line should name console.log / len( / arrayOf( / dictOf( / list.Push / named calls / foreach");
    return faults;
}
} // namespace script

namespace
{
// The counterpart of ossiaJoin: with numbers on both sides, + must come out as "add" and not as
// "join".
juce::String numericAdd()
{
    const auto parsed = ScriptParser::parse ("let n = 1 + 2;\n");
    if (! parsed.ok())
        return "numeric add: " + ScriptParser::errorSentence (parsed);
    auto tree = ScriptParser::stripSpans (parsed.get());
    if (const auto result = ScriptValidator::validate (tree); ! result.ok())
        return "numeric add: validate: " + result.errorText();
    // Guards the [0] below, as the let should be the first statement of the script body.
    if (tree[keys::body].size() == 0)
        return "numeric add: missing let";
    const auto op = script::opOf (tree[keys::body][0][keys::value]);
    return op == "add" ? juce::String() : "numeric add: op is " + quoted (op);
}
} // namespace

// Runs the checks in a fixed order, and a failing one does not keep the later ones from running.
// promptSection is the prompt text handed to promptFaults.
juce::String ScriptParser::runSelfTests (const juce::String& promptSection)
{
    script::SelfTestTally tally;

    // The two tables are paired by index, and the loop is bounded by fixtures alone, so
    // fixtureTrees needs at least as many entries in the same order.
    for (size_t i = 0; i < std::size (script::examples::fixtures); ++i)
        tally.run (expectShape (script::examples::fixtures[i].name, script::examples::fixtures[i].source, script::examples::fixtureTrees[i].json, true));
    for (const auto& shape : script::cases::shapes)
        tally.run (expectShape (shape.name, shape.source, shape.expectedJson, false));
    for (const auto& pair : script::cases::samePairs)
        tally.run (expectSameAst (pair.name, pair.left, pair.right));
    tally.run (bracketProperty());
    // Only the first fault goes into the tally, so the whole prompt counts as one test. With an
    // empty list, StringArray answers an empty string for index 0, which is a pass.
    tally.run (script::promptFaults (promptSection)[0]);
    tally.run (ossiaJoin());
    tally.run (numericAdd());
    for (const auto& c : script::cases::sources)
        tally.run (runSourceCase (c));

    return tally.report();
}
} // namespace cvt
