// cvtdrv's commands over the assistant's contract with the model:
//   cvtdrv tool NAME ARGS         a local read tool's answer (ARGS: JSON object)
//   cvtdrv prompt | tools         the system prompt, the tool list's one-line
//                                 JSON: the texts the prompt version hashes,
//                                 written exactly, no line end added
//   cvtdrv prompt-version
//   cvtdrv CommandSchema.validate COMMANDS CONTEXT    and every other member
//   of CommandSchema, ReadTools, cmd, InstrumentTypes and SibeliusHelp by its
//   qualified name. Arguments are JSON; one that is not JSON is taken as text.
//   A number, whole number or text argument of another JSON type is refused
//   (exit 2, naming the argument and what it was given).

#include "tests/tools/cvt/CvtDrvContract.h"

#include "engine/text/OutsideText.h"
#include "tools/cvt/catalog/InstrumentTypes.h"
#include "tools/cvt/catalog/ScoreContextHelpers.h"
#include "tools/cvt/catalog/SibeliusHelp.h"
#include "tools/cvt/contract/CommandSchema.h"
#include "tools/cvt/contract/ReadTools.h"
#include "tools/cvt/selfcheck/PipelineSelfCheck.h"

#include <functional>
#include <iostream>
#include <map>

namespace cvtdrv
{
// The value is written only on success, so on failure the caller's variable keeps what it held.
// For example, 7 is read as a list holding 7 and gives the number 7, while an empty text makes a
// list of size 0 and is refused.
juce::Result parseJsonValue (const juce::String& text, juce::var& value)
{
    // Wrapped in a list, any value is a JSON document; a text holding more
    // than one value (as "1, 2") is still refused.
    const auto parsed = ::text::parseOutsideJson ("[" + text + "\n]");
    if (! parsed.ok())
        return juce::Result::fail (parsed.errorText());
    const auto& list = parsed.get();
    // The size test is what turns away both no value and several: "1, 2" parses well as a list but
    // has size 2.
    if (! list.isArray() || list.size() != 1)
        return juce::Result::fail ("not one JSON value");
    value = list[0];
    return juce::Result::ok();
}

namespace
{
    using juce::var;
    using Json = std::vector<var>;

    // The unnamed namespace keeps this apart from the function of the same name in CvtDrv.cpp, so
    // the two can be linked together.
    var object (std::initializer_list<std::pair<const char*, var>> members)
    {
        auto o = var (new juce::DynamicObject());
        for (const auto& [key, value] : members)
            o.getDynamicObject()->setProperty (key, value);
        return o;
    }

    // Lets plain words be typed without JSON quotes: Flute isn't JSON and becomes the text Flute,
    // while 12 becomes a number. A text that looks like JSON needs its own quotes, so "12" has to
    // reach the program with the quote marks still on it.
    var json (const std::string& text)
    {
        const auto s = juce::String::fromUTF8 (text.c_str());
        var parsed;
        if (parseJsonValue (s, parsed).wasOk())
            return parsed;
        return s;
    }

    /** An argument of the wrong JSON type: cvtdrv refuses the command. */
    struct WrongArgument
    {
        // Holds the argument's position and what was given, but not the command; that is put in
        // front where the exception is caught.
        juce::String message;
    };

    // Words a value for an error message. Lists and objects are only named, since their contents
    // could be long, while strings are shown in JSON quotes so that the text "3" can't be mistaken
    // for the number 3.
    juce::String describe (const var& v)
    {
        if (v.isVoid())
            return "null";
        if (v.isString())
            return "the string " + juce::JSON::toString (v);
        if (v.isBool())
            return (bool) v ? "true" : "false";
        if (v.isArray())
            return "a list";
        if (v.isObject())
            return "an object";
        // What remains by now is a number, which is shown as written in JSON.
        return juce::JSON::toString (v);
    }

    // Booleans are left out on purpose: var would convert true to 1, and a wrong argument would
    // pass as a number.
    bool isNumber (const var& v) { return v.isInt() || v.isInt64() || v.isDouble(); }

    // Argument k of the command, as the member it is passed to takes it.
    int i (const Json& a, size_t k)
    {
        // toInt is asked only about real numbers, so a text such as "3" is refused here whatever
        // toInt makes of it. A number for which toInt has no answer is refused as well.
        const auto value = isNumber (a[k]) ? cvt::cmd::toInt (a[k]) : std::nullopt;
        // Positions are counted from 1 in messages. With k = 1 and the text x, the message reads:
        // argument 2 must be a whole number, not the string "x".
        if (! value)
            throw WrongArgument { "argument " + juce::String ((int) k + 1) + " must be a whole number, not " + describe (a[k]) };
        return *value;
    }

    double d (const Json& a, size_t k)
    {
        // Accepts whole numbers too; the cast below turns them into a double.
        if (! isNumber (a[k]))
            throw WrongArgument { "argument " + juce::String ((int) k + 1) + " must be a number, not " + describe (a[k]) };
        return (double) a[k];
    }

    juce::String t (const Json& a, size_t k)
    {
        // No conversion is made from other types: "InstrumentTypes.isCommon 5" is refused, since
        // json() has already made 5 a number.
        if (! a[k].isString())
            throw WrongArgument { "argument " + juce::String ((int) k + 1) + " must be a text, not " + describe (a[k]) };
        return a[k].toString();
    }
    // A missing value becomes a void var and prints as null, which keeps it apart from a real 0.
    var optional (std::optional<int> v) { return v ? var (*v) : var(); }
    var optional (std::optional<double> v) { return v ? var (*v) : var(); }

    var specVar (const cvt::ReadTools::Spec* spec)
    {
        if (spec == nullptr)
            return {};
        return object ({ { "name", spec->name }, { "local", spec->local } });
    }

    // Pairs have no JSON form of their own, so each becomes a list of two: (0, 3) and (4, 5) print
    // as [[0, 3], [4, 5]].
    var pairs (const std::vector<std::pair<int, int>>& list)
    {
        juce::Array<var> out;
        for (const auto& [from, to] : list)
            out.add (juce::Array<var> { from, to });
        return out;
    }

    /** Runs a labelling pass on the context and answers the context. */
    var labelled (void (*pass) (var&), var context)
    {
        // The passes change their argument and return nothing, so the context itself is the
        // answer. Copying a var shares its object, which means the caller's argument changes too;
        // each run parses its arguments anew, so nothing else sees that.
        pass (context);
        return context;
    }

    struct Operation
    {
        // The exact number of arguments, not a minimum. The operations index their arguments
        // unchecked and depend on runContractCommand having compared the count first.
        size_t args;
        std::function<var (Json&)> run;
    };

    const std::map<std::string, Operation>& operations()
    {
        using cvt::CommandSchema;
        using cvt::ReadTools;
        namespace cmd = cvt::cmd;
        // Keys carry the class or namespace because some names occur twice, as
        // describeStaffChanges does in CommandSchema and in cmd. Arguments go through i, d or t
        // where the member takes a plain number or text. Elsewhere the JSON value is passed as it
        // is, and the member itself has to deal with its form.
        static const std::map<std::string, Operation> table = {
            { "CommandSchema.getSystemPrompt", { 0, [] (Json&)
                                                 { return var (CommandSchema::getSystemPrompt()); } } },
            { "CommandSchema.getToolDefinitions", { 0, [] (Json&)
                                                    { return CommandSchema::getToolDefinitions(); } } },
            { "CommandSchema.getPromptVersion", { 0, [] (Json&)
                                                  { return var (CommandSchema::getPromptVersion()); } } },
            { "CommandSchema.validate", { 2, [] (Json& a)
                                          {
                                              const auto r = CommandSchema::validate (a[0], a[1]);
                                              // All three members are present in each answer. When
                                              // the validation fails, valueOr leaves the commands
                                              // null and the error says why; the exit status stays
                                              // 0, since the refusal is the answer asked for.
                                              return object ({ { "ok", r.ok() }, { "error", r.errorText() }, { "commands", r.valueOr ({}) } });
                                          } } },
            { "CommandSchema.describe", { 2, [] (Json& a)
                                          { return var (CommandSchema::describe (a[0], a[1])); } } },
            { "CommandSchema.requiresConfirmation", { 1, [] (Json& a)
                                                      { return var (CommandSchema::requiresConfirmation (a[0])); } } },
            { "CommandSchema.isLocal", { 1, [] (Json& a)
                                         { return var (CommandSchema::isLocal (a[0])); } } },
            { "CommandSchema.prepareContext", { 1, [] (Json& a)
                                                { return labelled (&CommandSchema::prepareContext, a[0]); } } },
            { "CommandSchema.describeStaffChanges", { 2, [] (Json& a)
                                                      { return var (CommandSchema::describeStaffChanges (a[0], a[1])); } } },
            { "CommandSchema.describeBarlineChanges", { 2, [] (Json& a)
                                                        { return var (CommandSchema::describeBarlineChanges (a[0], a[1])); } } },
            { "CommandSchema.getContextForModel", { 1, [] (Json& a)
                                                    { return CommandSchema::getContextForModel (a[0]); } } },

            { "ReadTools.find", { 1, [] (Json& a)
                                  { return specVar (ReadTools::find (t (a, 0))); } } },
            { "ReadTools.buildToolDefinition", { 1, [] (Json& a)
                                                 {
                                                     const auto* spec = ReadTools::find (t (a, 0), true);
                                                     // A name without a spec answers null and is not
                                                     // treated as a wrong argument.
                                                     return spec != nullptr ? ReadTools::buildToolDefinition (*spec) : var();
                                                 } } },
            { "ReadTools.runLocal", { 2, [] (Json& a)
                                      { return var (ReadTools::runLocal (t (a, 0), a[1], cvt::runPipelineSelfCheck)); } } },
            { "ReadTools.devToolsEnabled", { 0, [] (Json&)
                                             { return var (ReadTools::devToolsEnabled()); } } },
            { "ReadTools.devSystemPrompt", { 0, [] (Json&)
                                             { return var (ReadTools::devSystemPrompt()); } } },
            { "ReadTools.devHelpText", { 0, [] (Json&)
                                         { return var (ReadTools::devHelpText()); } } },
            { "ReadTools.prepareHostRequest", { 3, [] (Json& a)
                                                {
                                                    const auto request = ReadTools::prepareHostRequest (t (a, 0), a[1], a[2]);
                                                    // Success and failure have the same members, so the
                                                    // caller can read either without testing which one
                                                    // is there; a failed request is null beside its
                                                    // error.
                                                    return object ({ { "request", request.valueOr ({}) }, { "error", request.errorText() } });
                                                } } },
            { "ReadTools.formatHostResult", { 4, [] (Json& a)
                                              { return var (ReadTools::formatHostResult (t (a, 0), a[1], a[2], a[3])); } } },
            { "ReadTools.buildScriptRequest", { 2, [] (Json& a)
                                                {
                                                    const auto payload = ReadTools::buildScriptRequest (t (a, 0), a[1]);
                                                    return object ({ { "payload", payload.valueOr ({}) }, { "error", payload.errorText() } });
                                                } } },
            { "ReadTools.formatScriptResult", { 1, [] (Json& a)
                                                { return var (ReadTools::formatScriptResult (a[0])); } } },

            { "cmd.toInt", { 1, [] (Json& a)
                             { return optional (cmd::toInt (a[0])); } } },
            { "cmd.toNumber", { 1, [] (Json& a)
                                { return optional (cmd::toNumber (a[0])); } } },
            { "cmd.instrumentStaves", { 2, [] (Json& a)
                                        { return var (cmd::instrumentStaves (a[0], i (a, 1))); } } },
            { "cmd.staffName", { 2, [] (Json& a)
                                 { return var (cmd::staffName (a[0], i (a, 1))); } } },
            { "cmd.instrumentName", { 2, [] (Json& a)
                                      { return var (cmd::instrumentName (a[0], i (a, 1))); } } },
            { "cmd.addStaffLabels", { 1, [] (Json& a)
                                      { return labelled (&cmd::addStaffLabels, a[0]); } } },
            { "cmd.barRange", { 3, [] (Json& a)
                                { return var (cmd::barRange (a[0], i (a, 1), i (a, 2))); } } },
            { "cmd.barlineGroups", { 1, [] (Json& a)
                                     { return pairs (cmd::barlineGroups (a[0])); } } },
            { "cmd.staffRangeName", { 3, [] (Json& a)
                                      { return var (cmd::staffRangeName (a[0], i (a, 1), i (a, 2))); } } },
            { "cmd.addBarlineGroupLabels", { 1, [] (Json& a)
                                             { return labelled (&cmd::addBarlineGroupLabels, a[0]); } } },
            { "cmd.addBracketLabels", { 1, [] (Json& a)
                                        { return labelled (&cmd::addBracketLabels, a[0]); } } },
            { "cmd.describeStaffChanges", { 2, [] (Json& a)
                                            { return var (cmd::describeStaffChanges (a[0], a[1])); } } },
            { "cmd.describeBarlineChanges", { 2, [] (Json& a)
                                              { return var (cmd::describeBarlineChanges (a[0], a[1])); } } },
            { "cmd.printedBar", { 2, [] (Json& a)
                                  { return var (cmd::printedBar (a[0], i (a, 1))); } } },
            { "cmd.printedToInternal", { 2, [] (Json& a)
                                         {
                                             const auto bar = cmd::printedToInternal (a[0], i (a, 1));
                                             // get() is reached only after ok(), so a printed bar
                                             // that can't be resolved gives a null bar and the
                                             // error text.
                                             return object ({ { "bar", bar.ok() ? var (bar.get()) : var() }, { "error", bar.errorText() } });
                                         } } },
            { "cmd.tupletPlayedQuarters", { 2, [] (Json& a)
                                            { return var (cmd::tupletPlayedQuarters (i (a, 0), d (a, 1))); } } },
            { "cmd.tupletCapacityQuarters", { 2, [] (Json& a)
                                              { return var (cmd::tupletCapacityQuarters (i (a, 0), d (a, 1))); } } },
            { "cmd.equalTupletNotes", { 2, [] (Json& a)
                                        { return cmd::equalTupletNotes (i (a, 0), d (a, 1)); } } },

            { "InstrumentTypes.search", { 2, [] (Json& a)
                                          { return var (cvt::InstrumentTypes::search (t (a, 0), i (a, 1))); } } },
            { "InstrumentTypes.isCommon", { 1, [] (Json& a)
                                            { return var (cvt::InstrumentTypes::isCommon (t (a, 0))); } } },
            { "SibeliusHelp.search", { 2, [] (Json& a)
                                       { return var (cvt::SibeliusHelp::search (t (a, 0), i (a, 1))); } } },
        };
        return table;
    }
} // namespace

// Returns -1 when the command isn't one of this group, which tells main to try the next one; 0
// when it was answered; 2 when its arguments were wrong in number or type.
int runContractCommand (const std::vector<std::string>& all)
{
    // Needed before all[0] is read on the next line.
    if (all.empty())
        return -1;
    const auto& command = all[0];
    if (command == "prompt" && all.size() == 1)
    {
        std::cout << cvt::CommandSchema::getSystemPrompt().toStdString();
        return 0;
    }
    if (command == "tools" && all.size() == 1)
    {
        // The one-line form and the 15 decimal places are part of the exact text; changing either
        // can change the bytes written.
        std::cout << juce::JSON::toString (cvt::CommandSchema::getToolDefinitions(), true, 15).toStdString();
        return 0;
    }
    if (command == "prompt-version" && all.size() == 1)
    {
        std::cout << cvt::CommandSchema::getPromptVersion().toStdString() << "\n";
        return 0;
    }
    if (command == "tool" && (all.size() == 2 || all.size() == 3))
    {
        // The tool's name is taken directly as text and not through json(), so a name that looks
        // like JSON keeps its letters. Without ARGS the tool gets a void var, and ARGS that isn't
        // JSON reaches it as a text.
        std::cout << cvt::ReadTools::runLocal (juce::String::fromUTF8 (all[1].c_str()), all.size() == 3 ? json (all[2]) : var(), cvt::runPipelineSelfCheck).toStdString() << "\n";
        return 0;
    }

    const auto found = operations().find (command);
    // A fixed command given with the wrong number of arguments, such as "prompt x", also ends
    // here, because the table has no entry by that name.
    if (found == operations().end())
        return -1;
    // The command's own name is not counted: CommandSchema.validate takes 2, so the whole list has
    // to hold 3. Too many arguments are refused just as too few are.
    if (all.size() - 1 != found->second.args)
    {
        std::cerr << command << " takes " << found->second.args << " JSON arguments\n";
        return 2;
    }
    Json args;
    // Starts at 1 to skip the command, so args[0] is the first word after it and matches "argument
    // 1" in the messages.
    for (size_t k = 1; k < all.size(); ++k)
        args.push_back (json (all[k]));
    try
    {
        // The operation runs to its end before anything is written. When i, d or t throws,
        // standard output therefore stays empty and only the message below appears.
        std::cout << juce::JSON::toString (found->second.run (args), true, 15).toStdString() << "\n";
    }
    catch (const WrongArgument& wrong)
    {
        // The command's name is added here, because the helpers that throw don't know which
        // operation they serve.
        std::cerr << command << ": " << wrong.message << "\n";
        return 2;
    }
    return 0;
}
} // namespace cvtdrv
