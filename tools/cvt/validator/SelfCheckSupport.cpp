/*
 * Backs the self-check groups with calls into the supplied parts, script trees built by hand, and
 * readers of catalogue answers. A part callback that is not set gives a refusal, a failure, false
 * or empty text instead of being called. The check methods reduce an outcome to one string, empty
 * for success, so a caller can pass on the first non-empty one. The JSON builders nest as plain
 * text, which becomes a tree once it goes through parseJson, as in expectFailJson. The list
 * readers treat an answer of the wrong shape as not found.
 */
#include "tools/cvt/validator/SelfCheckSupport.h"

#include "engine/text/OutsideText.h"
#include "tools/cvt/model/PayloadKeys.h"

namespace cvt::selfcheck
{
// The parts are held by reference and must outlive this object. Their catalogue pointer is
// dereferenced here, so it must be set before a Checks is built.
Checks::Checks (const SelfCheckParts& partsToJudge)
    : parts (partsToJudge), catalogue (partsToJudge.catalogue->get())
{
}

juce::String Checks::scoreMap() const { return juce::String::fromUTF8 (parts.catalogue->get().map.c_str()); }
juce::String Checks::helpersIndex() const { return juce::String::fromUTF8 (parts.catalogue->get().helpersIndex.c_str()); }

juce::var Checks::describe (const std::string& kind, const std::string& group, const std::vector<std::string>& members) const
{
    return catalogue.describe (kind, group, members);
}

ScriptValidator::Result Checks::validate (juce::var tree) const
{
    // A missing validator counts as a refusal, so expectOk and scriptCheck report it as a failure.
    if (! parts.validate)
        return ScriptValidator::refused ("no validator");
    return parts.validate (tree);
}

bool Checks::isMutating (const juce::var& tree) const { return parts.isMutating && parts.isMutating (tree); }

SelfCheckParts::Parsed Checks::parse (const juce::String& source) const
{
    if (! parts.parse)
        return SelfCheckParts::Parsed::failure ("no parser");
    return parts.parse (source);
}

SelfCheckParts::Prepared Checks::prepare (const juce::var& arguments) const
{
    if (! parts.prepare)
        return { lang::Outcome<juce::var>::failure ("the script tool cannot prepare a runScript call"), {}, {} };
    // The second argument is a new empty object for each call, so nothing written into it carries
    // over to the next.
    return parts.prepare (arguments, juce::var (new juce::DynamicObject()));
}

juce::String Checks::promptSection() const { return parts.promptSection ? parts.promptSection() : juce::String(); }

juce::String Checks::expectOk (const juce::String& label, const juce::var& tree) const
{
    const auto result = validate (tree);
    return result.ok() ? juce::String() : label + ": expected ok, got " + quoted (result.errorText());
}

juce::String Checks::expectFail (const juce::String& label, const juce::var& tree, const juce::String& expected) const
{
    const auto result = validate (tree);
    if (result.ok())
        return label + ": expected an error containing " + quoted (expected) + ", got ok";
    // An empty expected text accepts any error. Otherwise a script refused for a different reason
    // still fails the check.
    if (expected.isNotEmpty() && ! containsIgnoringCase (result.errorText(), expected))
        return label + ": expected error containing " + quoted (expected) + ", got " + quoted (result.errorText());
    return {};
}

juce::String Checks::expectFailJson (const juce::String& label, const juce::String& json, const juce::String& expected) const
{
    return expectFail (label, parseJson (json), expected);
}

juce::String Checks::scriptCheck (const juce::String& label, const juce::String& source) const
{
    const auto parsed = parse (source);
    // Returning here keeps parsed.get() from being read after a failed parse.
    if (! parsed.ok())
        return label + ": parse failed: " + parsed.errorText();
    const auto result = validate (parsed.get());
    return result.ok() ? juce::String() : label + ": validate failed: " + result.errorText();
}

juce::var parseJson (const juce::String& text)
{
    return text::parseOutsideJson (text).valueOr ({});
}

juce::var calledAtTopLevel (const juce::var& tree)
{
    // A plain copy of a var shares its object, so the added call would also show up in the
    // caller's tree. The deep clone prevents that.
    auto copy = tree.clone();
    auto* script = copy.getDynamicObject();
    const auto* functions = copy[keys::functions].getArray();
    const auto* body = copy[keys::body].getArray();
    // A missing body counts as an empty one. The null test on script also covers a tree that is
    // not an object.
    if (script == nullptr || functions == nullptr || functions->isEmpty() || (body != nullptr && ! body->isEmpty()))
        return copy;
    auto args = std::make_unique<juce::DynamicObject>();
    if (const auto* params = functions->getFirst()[keys::params].getArray())
        for (const auto& param : *params)
        {
            const auto type = param[keys::type].toString();
            // Parameters n of type "number" and s of type "string" give the arguments
            // {"n":0,"s":""}.
            args->setProperty (param[keys::name].toString(), type == "number" ? juce::var (0) : type == "string" ? juce::var ("") : type == "boolean" ? juce::var (false) : juce::var());
        }
    auto call = std::make_unique<juce::DynamicObject>();
    call->setProperty (keys::op, "call");
    call->setProperty (keys::name, functions->getFirst()[keys::name]);
    call->setProperty (keys::args, juce::var (args.release()));
    // This write comes last because functions points into the same object that is being changed.
    script->setProperty (keys::body, juce::Array<juce::var> { juce::var (call.release()) });
    return copy;
}

juce::String oneFunction (const juce::String& statements)
{
    // The statements are spliced in unescaped, so they must be JSON objects separated by commas.
    // Empty text gives an empty body.
    return R"({"functions":[{"name":"t","locals":{},"body":[)" + statements + R"(]}],"body":[]})";
}

juce::String selectionLoop (const juce::String& kind, const juce::String& statements)
{
    // The walk binds each selected object to obj and runs the statements where obj.Type equals the
    // kind. The statements can therefore refer to obj.
    return R"({"op":"forEach","item":"obj","inKind":"Selection","in":{"op":"getProp","obj":{"op":"getProp","obj":{"op":"var","name":"Sibelius"},"prop":"ActiveScore"},"prop":"Selection"},"do":[{"op":"if","cond":{"op":"eq","a":{"op":"getProp","obj":{"op":"var","name":"obj"},"prop":"Type"},"b":")"
           + kind + R"("},"then":[)" + statements + "]}]}";
}

juce::String noteLoop (const juce::String& statements, const juce::String& item)
{
    return selectionLoop ("NoteRest", R"({"op":"forEach","item":")" + item + R"(","inKind":"NoteRest","in":{"op":"var","name":"obj"},"do":[)" + statements + "]}");
}

juce::String transposeOnNote (const juce::String& args)
{
    // The callee is the variable note, which matches the default item name of noteLoop. The args
    // text must be a whole JSON array, brackets included.
    return oneFunction (noteLoop (R"({"op":"callMethod","obj":{"op":"var","name":"note"},"method":"Transpose","args":)" + args + "}"));
}

juce::var makeScript (const juce::Array<juce::var>& statements)
{
    auto function = juce::var (new juce::DynamicObject());
    function.getDynamicObject()->setProperty (keys::name, "test");
    function.getDynamicObject()->setProperty (keys::locals, juce::var (new juce::DynamicObject()));
    function.getDynamicObject()->setProperty (keys::body, statements);
    auto script = juce::var (new juce::DynamicObject());
    script.getDynamicObject()->setProperty (keys::functions, juce::Array<juce::var> { function });
    script.getDynamicObject()->setProperty (keys::body, juce::Array<juce::var>());
    return script;
}

juce::var nestedIfs (int n)
{
    auto node = juce::var (new juce::DynamicObject());
    if (n <= 0)
    {
        node.getDynamicObject()->setProperty (keys::op, "return");
        node.getDynamicObject()->setProperty (keys::value, 1);
        return node;
    }
    node.getDynamicObject()->setProperty (keys::op, "if");
    node.getDynamicObject()->setProperty (keys::cond, true);
    // The recursion counts down to the return: nestedIfs (2) is an if holding an if holding return
    // 1.
    node.getDynamicObject()->setProperty (keys::then, juce::Array<juce::var> { nestedIfs (n - 1) });
    return node;
}

namespace
{
    juce::var firstWith (const juce::var& list, const char* key, const juce::String& wanted)
    {
        if (auto* array = list.getArray())
            for (const auto& element : *array)
                if (element.getDynamicObject() != nullptr && element[key].toString() == wanted)
                    return element;
        return {};
    }
} // namespace

juce::var findNamed (const juce::var& list, const juce::String& name) { return firstWith (list, "name", name); }
juce::var findId (const juce::var& list, const juce::String& id) { return firstWith (list, "id", id); }

bool listContains (const juce::var& list, const juce::String& text)
{
    if (auto* array = list.getArray())
        for (const auto& element : *array)
            if (element.toString() == text)
                return true;
    return false;
}

bool listContainsInt (const juce::var& list, int n)
{
    if (auto* array = list.getArray())
        for (const auto& element : *array)
            if ((int) element == n)
                return true;
    return false;
}

int durationValue (const juce::var& list, const juce::String& name)
{
    const auto entry = findNamed (list, name);
    // An entry that exists but has no value reads as 0, which keeps it distinct from the -1 of a
    // missing entry.
    return entry.isObject() ? (int) entry[keys::value] : -1;
}

bool entryHasIds (const juce::var& list, const juce::String& name, const juce::StringArray& ids)
{
    const auto entry = findNamed (list, name);
    auto* object = entry.getDynamicObject();
    if (object == nullptr || object->hasProperty (keys::value))
        return false;
    auto* actual = entry[keys::ids].getArray();
    // Equal sizes are settled first, so the index below stays in range for both lists.
    if (actual == nullptr || actual->size() != ids.size())
        return false;
    for (int i = 0; i < ids.size(); ++i)
        if (actual->getReference (i).toString() != ids[i])
            return false;
    return true;
}

bool containsAll (const juce::String& text, std::initializer_list<const char*> phrases)
{
    // The comparison is case-sensitive, and an empty phrase list holds. In containsAny an empty
    // list does not.
    for (const auto* phrase : phrases)
        if (! text.contains (juce::String::fromUTF8 (phrase)))
            return false;
    return true;
}

bool containsAny (const juce::String& text, std::initializer_list<const char*> phrases)
{
    for (const auto* phrase : phrases)
        if (text.contains (juce::String::fromUTF8 (phrase)))
            return true;
    return false;
}

bool containsIgnoringCase (const juce::String& text, const juce::String& phrase) { return text.containsIgnoreCase (phrase); }

juce::String textOf (const juce::var& value, const char* key)
{
    return value.getDynamicObject() != nullptr ? value[key].toString() : juce::String();
}

// A void answer passes as well, so a caller that needs content has to test for it separately.
bool hasNoError (const juce::var& answer) { return textOf (answer, "error").isEmpty(); }

juce::String quoted (const juce::String& word) { return "\"" + word + "\""; }
} // namespace cvt::selfcheck
