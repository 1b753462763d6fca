/*
 * Turns the text of a script refusal into a category and a short construct label, then adds it to
 * a tally kept in a JSON file. The sorting is substring matching on the English wording of the
 * messages, so a reworded message can land under another label until its phrase here is changed
 * too. classify picks the category and hands the message to one of two ordered rule chains, one
 * for the parse stage and one for the rest. Its result is what record expects: an empty pair is
 * ignored, anything else is merged into the file by a full read, change and rewrite. The self
 * tests run classify over a fixed table and touch no file.
 */
#include "tools/cvt/chat/ScriptRejectionLog.h"

#include "engine/text/OutsideText.h"
#include "platform/Clock.h"
#include "tools/cvt/script/SelfTestSupport.h"

namespace cvt
{
namespace
{
    // Gives the text between the first two occurrences of the quote character, so no method "Push"
    // yields Push. A missing opening or closing quote gives an empty string, which callers take as
    // "no name found" and go on to their fallback.
    juce::String firstQuoted (const juce::String& message, juce::juce_wchar quote)
    {
        const auto open = message.indexOfChar (quote);
        if (open < 0)
            return {};
        // The search starts one past the opening quote; from open itself it would find the same
        // character again.
        const auto close = message.indexOfChar (open + 1, quote);
        return close < 0 ? juce::String() : message.substring (open + 1, close);
    }

    juce::String firstDoubleQuoted (const juce::String& m) { return firstQuoted (m, '"'); }
    juce::String firstSingleQuoted (const juce::String& m) { return firstQuoted (m, '\''); }

    // Case-sensitive substring tests; one hit is enough.
    bool containsAny (const juce::String& message, std::initializer_list<const char*> texts)
    {
        for (const auto* t : texts)
            if (message.contains (t))
                return true;
        return false;
    }

    // The first matching rule wins, so the fixed phrases stand before the general fallback on
    // quoted text. A label is a key in the counts file: changing one starts a new tally beside the
    // old.
    juce::String parseConstruct (const juce::String& m)
    {
        if (m.contains ("brackets index an array"))
            return "obj[\"prop\"]";
        if (m.contains ("an object literal is a value"))
            return "{}";
        if (m.contains ("no for...in"))
            return "for...in";
        if (containsAny (m, { "Name the type:", "for...of needs", "no for...of on " }))
            return "for...of";
        if (containsAny (m, { "object keys must be identifiers", "computed keys are not supported", "object shorthand is not supported", "object methods are not supported" }))
            return "{key}";
        if (containsAny (m, { "no console.log", "console.log is a statement" }))
            return "console.log";
        if (m.contains ("Write function ") && m.contains ("() { ... }"))
            return "function()";
        if (m.contains ("Call user functions positionally"))
            return "named-call";
        // "sum" takes 2 argument(s), got 1 becomes sum(), so wrong counts are tallied per
        // function. Without a quoted name they share one label.
        if (m.contains ("takes ") && m.contains ("argument"))
        {
            const auto name = firstDoubleQuoted (m);
            return name.isNotEmpty() ? name + "()" : juce::String ("call-arity");
        }
        // Both operators share the phrase, so the quoted '--' decides; a message quoting both
        // counts as --.
        if (containsAny (m, { "'++' is only a statement", "'--' is only a statement" }))
            return m.contains ("'--'") ? "--" : "++";
        // An empty name does not return here but falls through to the single-quoted fallback
        // below.
        if (m.contains ("no method \""))
            if (const auto name = firstDoubleQuoted (m); name.isNotEmpty())
                return "." + name;
        // Catches refused tokens without a rule of their own: no '?.' gives ?. and '+=' target
        // must be gives +=. With nothing in single quotes the label is the plain word parse.
        const auto quoted = firstSingleQuoted (m);
        return quoted.isNotEmpty() ? quoted : juce::String ("parse");
    }

    /** The word after `lead`, up to the next blank, as ".word"; empty when none. */
    juce::String memberAfter (const juce::String& m, const char* lead)
    {
        // String method replaceAll is not supported gives .replaceAll. The lead must end in a
        // blank, or the word would start with one and come out empty. With no blank after it, the
        // word runs to the end of the message.
        const auto word = m.fromFirstOccurrenceOf (lead, false, false).upToFirstOccurrenceOf (" ", false, false);
        return word.isNotEmpty() ? "." + word : juce::String();
    }

    // Order matters here as well: whole-sentence phrases come first, then rules that lift a name
    // out of the message, then broad fragments such as parameter or takes, which more specific
    // messages may also contain.
    juce::String validationConstruct (const juce::String& m)
    {
        if ((m.startsWith ("The script only defines ") && m.contains ("; nothing calls ")) || (m.startsWith ("The script defines ") && m.contains (", but nothing calls ")))
            return "uncalled-function";
        if (m.startsWith ("The script holds no statement"))
            return "empty-script";
        if (m.contains ("by 0 stops the script"))
            return "division-by-zero";
        if (m.contains ("The script takes no parameters, so the call passes every value"))
            return "missing-argument";
        if (m.contains ("\" calls itself"))
            return "recursion";
        if (m.contains ("(limit maxScriptCallDepth)"))
            return "call-depth";
        if (containsAny (m, { ".length is only for a string", "A score has StaffCount", "A bar has Length", "A staff has BarCount",
                              "Walk a selection with for (const obj of selection)", "must be a string or SparseArray. A score has StaffCount" }))
            return ".length";
        if (containsAny (m, { "no for...of on ", "for...of needs Selection" }))
            return "for...of";
        if (containsAny (m, { "Deleting inside for...of on Selection", "Deleting inside foreach on Selection" }))
            return "Delete-in-Selection";
        // Calling length and assigning to it get labels of their own, apart from the .length used
        // for reading it on the wrong kind of object.
        if (m.contains ("length is a property"))
            return ".length()";
        if (m.contains ("length is read-only"))
            return ".length=";
        for (const auto* lead : { "String method ", "String property " })
            if (m.contains (lead))
                if (auto member = memberAfter (m, lead); member.isNotEmpty())
                    return member;
        if (m.contains (" is a method. Write text."))
        {
            const auto before = m.upToFirstOccurrenceOf (" is a method", false, false);
            const auto word = before.fromLastOccurrenceOf (" ", false, false);
            if (word.isNotEmpty() && ! word.containsChar (':'))
                return "." + word;
        }
        // The first double-quoted text of the whole message, shared by the rules below and by the
        // argument-count rule near the end.
        const auto name = firstDoubleQuoted (m);
        if (name.isNotEmpty())
        {
            // Members get a leading dot, while types and ops stay bare: "Foo" on Score gives .Foo,
            // "Widget" gives Widget.
            if (m.contains ("unknown method \"") || m.contains ("unknown property \""))
                return "." + name;
            if (m.contains ("unknown type \"") || m.contains ("unknown op \""))
                return name;
        }
        if (containsAny (m, { "no console.log", "console.log is a statement" }))
            return "console.log";
        if (m.contains ("member access"))
            return "member-access";
        // Must stay ahead of the parameter rule. A message like parameter "x" of "f" is used as an
        // object and no call passes a typed value matches both, and belongs here.
        if (containsAny (m, { "nothing has been pushed yet", "never assigned", "no call passes a typed value", "Write: let " }))
            return "annotation-missing";
        if (m.contains ("annotation on \""))
            return "annotation-wrong";
        if (m.contains ("parameter \""))
            return "parameter-type";
        // Here a wrong argument count is labelled .name, where the parse chain writes name().
        if (m.contains ("takes ") && m.contains ("argument") && name.isNotEmpty())
            return "." + name;
        return "validation";
    }

    // One row of the self test: message and stage go into classify, category and construct are
    // what must come out, and name appears just in failure reports.
    struct Case
    {
        const char* name;
        const char* stage;
        const char* message;
        const char* category;
        const char* construct;
    };

    // Some rows lack the Orvex prefix or start with a path such as body[0], since the rules must
    // not depend on how a message begins. The backslash in '?\?' keeps two question marks and a
    // quote from being read as a trigraph under older language standards; the string itself holds
    // two plain question marks.
    constexpr Case selfTestCases[] = {
        { "plus assign bad target", "parse", "Orvex: line 3: '+=' target must be a bare name, list[i], or obj.Prop with no calls. Write name = name + expr.", "parse", "+=" },
        { "console.log", "parse", "Orvex: line 3: no console.log. Write print(x);", "parse", "console.log" },
        { "inc expression", "parse", "Orvex: line 3: '++' is only a statement on a bare name, as in name++; or for (...; ...; name++). Write name = name + 1 or name = name - 1.", "parse", "++" },
        { "Push legacy", "parse", "Orvex: line 3: no method \"Push\". Use list.push(item).", "parse", ".Push" },
        { "bracket prop", "parse", "Orvex: line 3: brackets index an array, as in list[i]. Properties are obj.Prop.", "parse", "obj[\"prop\"]" },
        { "optional chain", "parse", "Orvex: line 3: no '?.'. Optional chaining is not supported. Write obj.Prop.", "parse", "?." },
        { "nullish", "parse", "Orvex: line 3: no '?\?'. Nullish coalescing is not supported. Write if (a) { } else { }.", "parse", "??" },
        { "ternary", "parse", "Orvex: line 3: no '?'. Ternary is not supported. Write if (cond) { } else { }.", "parse", "?" },
        { "null literal unannotated let", "validate", "Orvex: line 1: Declare the type: let x: Staff = null;", "validation", "validation" },
        { "open list read", "validate", "Orvex: line 2: found is read before any push, and nothing has been pushed yet.", "validation", "annotation-missing" },
        { "open null use", "validate", "Orvex: line 2: pianoStaff is used before it is assigned, and it is never assigned.", "validation", "annotation-missing" },
        { "untyped object parameter", "validate", "Orvex: line 2: parameter \"x\" of \"f\" is used as an object and no call passes a typed value.", "validation", "annotation-missing" },
        { "wrong annotation", "validate", "Orvex: line 1: annotation on \"n\" expected Staff, got number", "validation", "annotation-wrong" },
        { "missing function parens", "parse", "Orvex: line 1: Write function writeBachInvention() { ... }", "parse", "function()" },
        { "undefined literal", "parse", "Orvex: line 3: no 'undefined'. Declare the name with let.", "parse", "undefined" },
        { "spread", "parse", "Orvex: line 3: no '...'. Spread is not supported.", "parse", "..." },
        { "nested template", "parse", "Orvex: line 3: no '`'. Nested templates are not supported. Write \"...\" + expr.", "parse", "`" },
        { "empty template", "parse", "Orvex: line 3: empty '${}'. Put an expression inside the template.", "parse", "${}" },
        { "named call args", "parse", "Orvex: line 4: Call user functions positionally: sum(...). Write sum(expr, ...) without parameter names.", "parse", "named-call" },
        { "call arity", "parse", "Orvex: line 4: \"sum\" takes 2 argument(s), got 1. Pass exactly 2 value(s).", "parse", "sum()" },
        { "object literal statement", "parse", "Orvex: line 3: an object literal is a value, as in let dict = { a: 1 };. A bare { } is not a statement.", "parse", "{}" },
        { "quoted object key", "parse", "Orvex: line 3: object keys must be identifiers, not strings. Write { a: 1 }.", "parse", "{key}" },
        { "for in", "parse", "Orvex: line 3: no for...in. Write for (const item of expr).", "parse", "for...in" },
        { "for of not a collection", "parse", "Orvex: line 4: for...of needs Selection, Folder, SparseArray, or a typed list, not Note.", "parse", "for...of" },
        { "for of score hierarchy", "parse", "Orvex: line 3: no for...of on Score. Use for (let i = 1; i <= score.StaffCount; i++) { const item = score.NthStaff(i); } (1-based).", "parse", "for...of" },
        { "delete in selection", "validate", "Orvex: line 3: Deleting inside for...of on Selection aborts the plug-in. Collect into a list, leave the loop, then Delete.", "validation", "Delete-in-Selection" },
        { "score length", "validate", "Orvex: line 3: A score has StaffCount.", "validation", ".length" },
        { "replaceAll", "validate", "String method replaceAll is not supported. Supported: toLowerCase, toUpperCase, includes, indexOf, startsWith, trim, slice, length.", "validation", ".replaceAll" },
        { "unknown method", "validate", "Orvex: line 4: unknown method \"toLowerCase\" on Note", "catalog", ".toLowerCase" },
        { "unknown property", "validate", "body[0]: unknown property \"Foo\" on Score", "catalog", ".Foo" },
        { "unknown type", "validate", "functions[0].body[0].type: unknown type \"Widget\"", "catalog", "Widget" },
    };

    juce::String twoDigits (int n) { return juce::String (n).paddedLeft ('0', 2); }
} // namespace

ScriptRejection ScriptRejectionLog::classify (const juce::String& message, const juce::String& stage)
{
    if (message.isEmpty())
        return {};
    // The stage decides before the wording does: a parse error mentioning an unknown type still
    // counts as parse.
    if (stage == "parse")
        return { "parse", parseConstruct (message) };
    if (message.contains ("cannot infer type of"))
        return { "inference-gap", "inference-gap" };
    // Category and construct are found independently. An unknown op, for one, has its name as
    // construct but stays in validation, because op is not among these phrases.
    const auto catalog = containsAny (message, { "unknown method", "unknown property", "unknown type" });
    return { catalog ? "catalog" : "validation", validationConstruct (message) };
}

juce::String ScriptRejectionLog::timestamp (juce::Time time)
{
    juce::String text;
    // getMonth counts from 0, hence the added 1. Padding keeps the fields at fixed width, so 40
    // milliseconds are written as 040.
    text << juce::String (time.getYear()).paddedLeft ('0', 4) << "-" << twoDigits (time.getMonth() + 1) << "-" << twoDigits (time.getDayOfMonth())
         << "T" << twoDigits (time.getHours()) << ":" << twoDigits (time.getMinutes()) << ":" << twoDigits (time.getSeconds())
         << "." << juce::String (time.getMilliseconds()).paddedLeft ('0', 3);
    const auto offsetMinutes = time.getUTCOffsetSeconds() / 60;
    if (offsetMinutes == 0)
        return text << "Z";
    // The sign is written separately, so the split works on the absolute value. An offset of -210
    // minutes gives 210, then 3 and 30, written -03:30; dividing the negative number would put a
    // minus in both parts.
    const auto magnitude = std::abs (offsetMinutes);
    return text << (offsetMinutes < 0 ? "-" : "+") << twoDigits (magnitude / 60) << ":" << twoDigits (magnitude % 60);
}

void ScriptRejectionLog::record (const text::KeptFile& file, const ScriptRejection& rejection, bool enabled)
{
    // Checked before any file access, so a disabled log neither reads nor creates anything.
    if (! enabled || rejection.category.isEmpty() || rejection.construct.isEmpty() || ! file.isNamed())
        return;

    // Stays void when the read fails, the file is empty or the text is not valid JSON.
    juce::var document;
    if (const auto read = file.readText(); read.ok() && read.get().isNotEmpty())
        document = text::parseOutsideJson (read.get()).valueOr ({});
    // Also null for valid JSON whose root is not an object, such as a bare array; that content is
    // replaced too. The raw pointer is good for as long as document holds the object.
    auto* object = document.getDynamicObject();
    if (object == nullptr)
    {
        document = juce::var (new juce::DynamicObject());
        object = document.getDynamicObject();
    }

    // A var holding an array shares it by reference count, so edits made through counts reach the
    // array inside document and need no second setProperty. Other members of the root object are
    // kept as they were.
    auto counts = object->getProperty ("counts");
    if (! counts.isArray())
    {
        counts = juce::Array<juce::var>();
        object->setProperty ("counts", counts);
    }
    bool found = false;
    // Entries that are not objects are skipped and stay in the file. If a pair occurs twice, just
    // the first one is raised.
    for (auto& entry : *counts.getArray())
        if (auto* e = entry.getDynamicObject();
            e != nullptr && e->getProperty ("category").toString() == rejection.category && e->getProperty ("construct").toString() == rejection.construct)
        {
            // A missing count reads as void, which converts to 0, so the entry becomes 1.
            const auto old = e->getProperty ("count");
            e->setProperty ("count", (int) old + 1);
            found = true;
            break;
        }
    if (! found)
    {
        // The var built around it when it is added to the array takes ownership.
        auto entry = new juce::DynamicObject();
        entry->setProperty ("category", rejection.category);
        entry->setProperty ("construct", rejection.construct);
        entry->setProperty ("count", 1);
        counts.getArray()->add (juce::var (entry));
    }
    object->setProperty ("updated", timestamp (juce::Time (platform::systemClock()->wallClockMs())));
    // A failed write only loses this one count; the turn goes on.
    file.replaceText (juce::JSON::toString (document, true) + "\n");
}

juce::String ScriptRejectionLog::runSelfTests()
{
    juce::StringArray failures;
    for (const auto& c : selfTestCases)
    {
        // Messages and constructs are decoded as UTF-8 on both sides, so a row may hold characters
        // beyond ASCII and still compare equal.
        const auto got = classify (juce::String::fromUTF8 (c.message), c.stage);
        const juce::String wantCategory (c.category), wantConstruct = juce::String::fromUTF8 (c.construct);
        // Both halves must match. A mismatch is collected and the loop goes on, so one run reports
        // every failing row.
        if (got.category != wantCategory || got.construct != wantConstruct)
            failures.add (juce::String (c.name) + ": expected " + wantCategory + "/" + wantConstruct + ", got " + got.category + "/" + got.construct);
    }
    return script::selfTestReport ((int) std::size (selfTestCases), failures);
}
} // namespace cvt
