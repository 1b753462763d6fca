// cvtdrv: asks the embedded teaching catalogue one question and prints the
// answer as one line of JSON. The command is the catalogue member's name:
//   cvtdrv stats | dump
//   cvtdrv findCommand "lock format"
//   cvtdrv describe Score bars Title
//   cvtdrv degreeScaleMismatch 7 Major      (with Note.Transpose's scale)
// and runs the Orvex front end on a file:
//   cvtdrv lex FILE          the tokens
//   cvtdrv parse FILE        the tree without its spans
//   cvtdrv print FILE        the source printed from a tree (FILE a tree in
//                            JSON, or an Orvex script to parse first)
//   cvtdrv selftest parser|printer  a self-test report
//   cvtdrv validate FILE         {"ok", "error"} of the validator on a tree
//                                in JSON (located by path)
//   cvtdrv validate-source FILE  the same on Orvex source parsed with its
//                                spans (located by line), refused besides
//                                as the script tool refuses a script to run
//                                (exit status 1 when refused)
//   cvtdrv mutating FILE         true or false: whether the script (a tree
//                                in JSON, or Orvex source) may change the score
// and answers for the contract with the model (CvtDrvContract.cpp):
//   cvtdrv tool NAME ARGS, prompt, tools, prompt-version, and
//   cvtdrv CommandSchema.validate COMMANDS CONTEXT (members by qualified name)
// and the assistant's service link (CvtDrvService.cpp): http, parse-reply,
// machine-id, mailto;
// and the chat's script tool (CvtDrvScriptTool.cpp): prepare, classify,
// with-dry-run, dry-run-text, user-result, tool-result, selftest rejection.
// On an Orvex error the error text alone, and exit status 1.
// Exit status 2 for an unknown command or missing arguments.

#include "engine/text/OutsideText.h"
#include "tools/cvt/catalog/CatalogLoader.h"
#include "tools/cvt/catalog/ObjectCatalog.h"

#include "tools/cvt/chat/ScriptRejectionLog.h"
#include "tools/cvt/chat/ScriptTool.h"
#include "tools/cvt/script/ScriptLexer.h"
#include "tools/cvt/script/ScriptParser.h"
#include "tools/cvt/script/ScriptPrinter.h"
#include "tools/cvt/selfcheck/PipelineSelfCheck.h"
#include "tools/cvt/validator/ScriptValidator.h"

#include "resources/EmbeddedResources.h"
#include "tests/tools/cvt/CvtDrvService.h"

#include "tests/tools/cvt/CvtDrvContract.h"
#include "tests/tools/cvt/CvtDrvScriptTool.h"

#include <functional>
#include <iostream>
#include <map>

namespace
{
using cvt::ObjectCatalog;
using juce::var;
using Args = std::vector<std::string>;

// Catalogue strings are decoded as UTF-8 with their explicit length. The plain char pointer
// constructor of juce::String is meant for ASCII, so using it here would put accented letters at
// risk.
var text (const std::string& s) { return var (juce::String::fromUTF8 (s.data(), (int) s.size())); }

// Builds a JSON object from a list of pairs. The var shares ownership of the DynamicObject, so
// nothing has to be deleted, and the properties print in the order they are listed. A key given
// twice would keep its last value.
var object (std::initializer_list<std::pair<const char*, var>> members)
{
    auto o = var (new juce::DynamicObject());
    for (const auto& [key, value] : members)
        o.getDynamicObject()->setProperty (key, value);
    return o;
}

// An empty vector becomes an empty list, not null, so a reader can tell "no items" from "not
// found".
var strings (const std::vector<std::string>& items)
{
    juce::Array<var> a;
    for (const auto& s : items)
        a.add (text (s));
    return a;
}

// A null pointer is the catalogue's "not found". It becomes a void var, which prints as null, and
// the command still exits with 0. The other converters that take a pointer keep the same rule.
var kindVar (const cvt::ObjectKindSpec* k)
{
    if (k == nullptr)
        return {};
    return object ({ { "id", text (k->id) }, { "isScoreObject", k->isScoreObject }, { "extends", text (k->extends) }, { "parent", text (k->parent) }, { "description", text (k->description) }, { "useExisting", text (k->useExisting) }, { "iterableYield", text (k->iterableYield) }, { "walk", text (k->walk) }, { "countProp", text (k->countProp) }, { "nthMethod", text (k->nthMethod) }, { "indexBase", k->indexBase }, { "groups", strings (k->groups) } });
}

// The kind goes out as its enumerator's number, so renumbering that enumeration changes this
// output.
var bagVar (const cvt::ObjectPropertySpec* p)
{
    if (p == nullptr)
        return {};
    return object ({ { "owner", text (p->owner) }, { "name", text (p->name) }, { "kind", (int) p->kind }, { "writable", p->writable }, { "userLabel", text (p->userLabel) }, { "description", text (p->description) }, { "min", p->min }, { "max", p->max }, { "choices", text (p->choices) } });
}

// Serves the properties of strings as well: findStringProperty answers with the same type as
// findScoreProperty.
var scorePropertyVar (const cvt::ScorePropertySpec* p)
{
    if (p == nullptr)
        return {};
    return object ({ { "owner", text (p->owner) }, { "name", text (p->name) }, { "type", text (p->type) }, { "writable", p->writable }, { "collection", p->collection }, { "unit", text (p->unit) }, { "description", text (p->description) }, { "note", text (p->note) }, { "vocab", text (p->vocab) }, { "group", text (p->group) } });
}

// Takes a reference, not a pointer: methodVar calls it only once the method is known to have a
// scale.
var scaleVar (const cvt::DegreeScaleSpec& s)
{
    return object ({ { "degreeArg", s.degreeArg }, { "qualityArg", s.qualityArg }, { "unison", s.unison }, { "octave", s.octave }, { "thirteenth", s.thirteenth }, { "perfectResidues", text (s.perfectResidues) }, { "perfectQualities", text (s.perfectQualities) }, { "imperfectQualities", text (s.imperfectQualities) } });
}

// Used for object methods and string methods alike. The hasDegreeScale flag is written for each
// method found, while the scale itself is added only where the flag is set.
var methodVar (const cvt::ObjectMethodSpec* m)
{
    if (m == nullptr)
        return {};
    auto o = object ({ { "owner", text (m->owner) }, { "name", text (m->name) }, { "minArgs", m->minArgs }, { "maxArgs", m->maxArgs }, { "args", text (m->args) }, { "returns", text (m->returns) }, { "returnsCollection", m->returnsCollection }, { "indexBase", m->indexBase }, { "note", text (m->note) }, { "vocab", text (m->vocab) }, { "group", text (m->group) }, { "opensDialog", m->opensDialog }, { "changesScore", m->changesScore }, { "hasDegreeScale", m->hasDegreeScale } });
    // Left out, not written as null, when there is no scale; a reader should test hasDegreeScale
    // before looking for the member.
    if (m->hasDegreeScale)
        o.getDynamicObject()->setProperty ("degreeScale", scaleVar (m->degreeScale));
    return o;
}

// Null stands for a command that findAllowedCommand does not return, and prints as null.
var commandVar (const cvt::SibeliusCommandSpec* c)
{
    if (c == nullptr)
        return {};
    return object ({ { "id", text (c->id) }, { "description", text (c->description) }, { "needsSelection", c->needsSelection }, { "opensDialog", c->opensDialog } });
}

// The load error stands beside the table sizes, so one line shows both whether loading reported a
// problem and how much was loaded. The sizes are cast because var has no constructor for size_t.
var stats()
{
    const auto& t = ObjectCatalog::tables();
    return object ({ { "loadError", text (ObjectCatalog::loadError()) }, { "mapLength", (int) t.map.size() }, { "helpersIndexLength", (int) t.helpersIndex.size() }, { "intervalTypes", (int) ObjectCatalog::intervalTypeNames().size() }, { "vocabs", (int) t.vocabs.size() }, { "knowledge", (int) t.knowledge.size() }, { "kinds", (int) t.kinds.size() }, { "scoreProperties", (int) t.scoreProperties.size() }, { "bagProperties", (int) t.bagProperties.size() }, { "methods", (int) t.methods.size() }, { "commands", (int) t.commands.size() }, { "techniques", (int) t.techniques.size() }, { "concepts", (int) t.concepts.size() }, { "stringProperties", (int) t.stringProperties.size() }, { "stringMethods", (int) t.stringMethods.size() } });
}

// One catalogue command: the number of arguments it needs and the call that turns them into an
// answer.
struct Command
{
    // A lower bound only: main refuses fewer arguments and passes extra ones along. The lambdas
    // index their arguments unchecked and depend on this number. With findProperty it is 2, so
    // "findProperty Note" prints the usage text and never reaches a[1]. Raise it whenever a lambda
    // starts to read a further argument.
    size_t minArgs;
    std::function<var (const Args&)> run;
};

// Reads an argument that may be missing, giving an empty string in its place. Commands with a
// minimum of 0 go through it: "describe Score bars Title" passes Score, bars and a list holding
// Title, while plain "describe" passes two empty strings and an empty list.
std::string arg (const Args& a, size_t i) { return i < a.size() ? a[i] : std::string(); }

const std::map<std::string, Command>& commands()
{
    // Built on the first call and kept for the life of the program, so iterators from separate
    // calls of commands() belong to the same map and main can compare them. Being a std::map, it
    // also gives the usage text its sorted order of names.
    static const std::map<std::string, Command> table = {
        { "stats", { 0, [] (const Args&)
                     { return stats(); } } },
        { "dump", { 0, [] (const Args&)
                    { return juce::JSON::parse (juce::String::fromUTF8 (resources::loadText (cvt::kTeachingCatalogResource).c_str())); } } },
        { "scoreMap", { 0, [] (const Args&)
                        { return text (ObjectCatalog::scoreMap()); } } },
        { "helpersIndexText", { 0, [] (const Args&)
                                { return text (ObjectCatalog::helpersIndexText()); } } },
        { "stringInterfaceText", { 0, [] (const Args&)
                                   { return text (ObjectCatalog::stringInterfaceText()); } } },
        { "stringSupportedList", { 0, [] (const Args&)
                                   { return text (ObjectCatalog::stringSupportedList()); } } },
        { "stringPropertyList", { 0, [] (const Args&)
                                  { return text (ObjectCatalog::stringPropertyList()); } } },
        { "loadError", { 0, [] (const Args&)
                         { return text (ObjectCatalog::loadError()); } } },
        { "typeIds", { 0, [] (const Args&)
                       { return strings (ObjectCatalog::typeIds()); } } },
        { "intervalTypeNames", { 0, [] (const Args&)
                                 { return strings (ObjectCatalog::intervalTypeNames()); } } },
        { "vocabIds", { 0, [] (const Args&)
                        { return strings (ObjectCatalog::vocabIds()); } } },
        { "knowledgeIds", { 0, [] (const Args&)
                            { return strings (ObjectCatalog::knowledgeIds()); } } },
        { "findObject", { 1, [] (const Args& a)
                          { return kindVar (ObjectCatalog::findObject (a[0])); } } },
        { "findProperty", { 2, [] (const Args& a)
                            { return bagVar (ObjectCatalog::findProperty (a[0], a[1])); } } },
        { "extendsChain", { 1, [] (const Args& a)
                            { return strings (ObjectCatalog::extendsChain (a[0])); } } },
        { "findScoreProperty", { 2, [] (const Args& a)
                                 { return scorePropertyVar (ObjectCatalog::findScoreProperty (a[0], a[1])); } } },
        { "findMethod", { 2, [] (const Args& a)
                          { return methodVar (ObjectCatalog::findMethod (a[0], a[1])); } } },
        { "iterableYield", { 1, [] (const Args& a)
                             { auto* y = ObjectCatalog::iterableYield (a[0]); return y != nullptr ? text (*y) : var(); } } },
        { "allowsForOf", { 1, [] (const Args& a)
                           { return var (ObjectCatalog::allowsForOf (a[0])); } } },
        { "allowsBracketIndex", { 1, [] (const Args& a)
                                  { return var (ObjectCatalog::allowsBracketIndex (a[0])); } } },
        { "walkTeachingHint", { 1, [] (const Args& a)
                                { return text (ObjectCatalog::walkTeachingHint (a[0])); } } },
        { "isKnownType", { 1, [] (const Args& a)
                           { return var (ObjectCatalog::isKnownType (a[0])); } } },
        { "typeExtends", { 2, [] (const Args& a)
                           { return var (ObjectCatalog::typeExtends (a[0], a[1])); } } },
        { "methodOpensDialog", { 1, [] (const Args& a)
                                 { return var (ObjectCatalog::methodOpensDialog (a[0])); } } },
        { "canonicalIntervalType", { 1, [] (const Args& a)
                                     { return text (ObjectCatalog::canonicalIntervalType (a[0])); } } },
        { "degreeScaleMismatch", { 2, [] (const Args& a)
                                   {
                                       // The command line has no way to name a scale, so the one
                                       // of Note.Transpose is borrowed. For "degreeScaleMismatch 7
                                       // Major" the degree is 7 and the quality is Major.
                                       auto* m = ObjectCatalog::findMethod ("Note", "Transpose");
                                       // Without the method a default scale is used, which avoids
                                       // following a null pointer.
                                       const auto scale = m != nullptr ? m->degreeScale : cvt::DegreeScaleSpec();
                                       // getIntValue gives 0 for text that doesn't begin with a
                                       // number, so a mistyped degree is checked as degree 0.
                                       return text (ObjectCatalog::degreeScaleMismatch (scale, juce::String (a[0]).getIntValue(), a[1]));
                                   } } },
        { "findStringProperty", { 1, [] (const Args& a)
                                  { return scorePropertyVar (ObjectCatalog::findStringProperty (a[0])); } } },
        { "findStringMethod", { 1, [] (const Args& a)
                                { return methodVar (ObjectCatalog::findStringMethod (a[0])); } } },
        { "findAllowedCommand", { 1, [] (const Args& a)
                                  { return commandVar (ObjectCatalog::findAllowedCommand (a[0])); } } },
        { "suggestCommands", { 2, [] (const Args& a)
                               { return strings (ObjectCatalog::suggestCommands (a[0], juce::String (a[1]).getIntValue())); } } },
        { "formatCommandDidYouMean", { 1, [] (const Args& a)
                                       { return text (ObjectCatalog::formatCommandDidYouMean (a[0])); } } },
        { "lookupVocabulary", { 0, [] (const Args& a)
                                { return ObjectCatalog::lookupVocabulary (arg (a, 0), arg (a, 1)); } } },
        { "lookupKnowledge", { 0, [] (const Args& a)
                               { return ObjectCatalog::lookupKnowledge (arg (a, 0), arg (a, 1)); } } },
        { "findCommand", { 0, [] (const Args& a)
                           { return ObjectCatalog::findCommand (arg (a, 0)); } } },
        { "findTechnique", { 0, [] (const Args& a)
                             { return ObjectCatalog::findTechnique (arg (a, 0)); } } },
        { "findConcept", { 0, [] (const Args& a)
                           { return ObjectCatalog::findConcept (arg (a, 0)); } } },
        { "formatTechniquePrefetchTip", { 1, [] (const Args& a)
                                          { return text (ObjectCatalog::formatTechniquePrefetchTip (a[0])); } } },
        { "formatConceptPrefetchTip", { 1, [] (const Args& a)
                                        { return text (ObjectCatalog::formatConceptPrefetchTipFromResult (ObjectCatalog::findConcept (a[0]))); } } },
        { "prefetchEnsembleKnowledge", { 1, [] (const Args& a)
                                         { return ObjectCatalog::prefetchEnsembleKnowledge (a[0], ObjectCatalog::findTechnique (a[0])); } } },
        { "formatEnsembleKnowledgePrefetchTip", { 1, [] (const Args& a)
                                                  { return text (ObjectCatalog::formatEnsembleKnowledgePrefetchTip (ObjectCatalog::lookupKnowledge ("ensembles", a[0]))); } } },
        { "formatTeachingPrefetchTip", { 1, [] (const Args& a)
                                         { return text (ObjectCatalog::formatTeachingPrefetchTip (a[0])); } } },
        { "formatTeachingPrefetchTipWithHistory", { 2, [] (const Args& a)
                                                    { return text (ObjectCatalog::formatTeachingPrefetchTipWithHistory (a[0], a[1])); } } },
        { "describe", { 0, [] (const Args& a)
                        { return ObjectCatalog::describe (arg (a, 0), arg (a, 1), a.size() > 2 ? Args (a.begin() + 2, a.end()) : Args()); } } },
    };
    return table;
}
/** One line of JSON on success (exit 0), or the error text (exit 1). */
int answer (bool ok, const var& value, const juce::String& error)
{
    // The error goes to standard output, where a result would go; the exit status is what tells
    // them apart.
    if (! ok)
    {
        std::cout << error.toStdString() << "\n";
        return 1;
    }
    // The second argument asks for the single-line form, so a reader can take one line as one
    // whole answer.
    std::cout << juce::JSON::toString (value, true).toStdString() << "\n";
    return 0;
}

/** The Orvex commands; -1 when the command is none of them. */
int runScriptCommand (const Args& all)
{
    // With no arguments at all this is an empty string, which matches no command below and ends in
    // -1.
    const auto command = arg (all, 0);
    // Only these two names are taken here. Another one, such as "selftest rejection", falls
    // through to the -1 below, and main offers it to the next group of commands.
    if (command == "selftest" && (arg (all, 1) == "printer" || arg (all, 1) == "parser"))
    {
        // The parser's tests are given the script tool's prompt section as input, so changing that
        // text can change their result; the printer's tests take no input.
        const auto report = arg (all, 1) == "parser" ? cvt::ScriptParser::runSelfTests (cvt::ScriptTool::promptSection()) : cvt::ScriptPrinter::runSelfTests();
        std::cout << report.toStdString() << "\n";
        // The status comes from the report's own "ok". A report that can't be parsed, or lacks
        // that member, reads as false and gives 1.
        return (bool) juce::JSON::parse (report)["ok"] ? 0 : 1;
    }
    if (command == "selfcheck" && all.size() == 1)
    {
        const auto report = cvt::runPipelineSelfCheck();
        std::cout << report.toStdString() << "\n";
        return (bool) juce::JSON::parse (report)["ok"] ? 0 : 1;
    }
    if (command == "subtests" && all.size() == 1)
    {
        // Prints three reports, each followed by a line end, in the order parser, printer,
        // rejection log. The status is 0 whatever they say, so the caller has to read each report.
        std::cout << cvt::ScriptParser::runSelfTests (cvt::ScriptTool::promptSection()).toStdString() << "\n"
                  << cvt::ScriptPrinter::runSelfTests().toStdString() << "\n"
                  << cvt::ScriptRejectionLog::runSelfTests().toStdString() << "\n";
        return 0;
    }
    const bool validatorCommand = command == "validate" || command == "validate-source" || command == "mutating";
    // Each remaining command takes exactly one file. With a missing or an extra argument the
    // command isn't claimed here and -1 sends it on, so no file is opened for it.
    if ((command != "lex" && command != "parse" && command != "print" && ! validatorCommand) || all.size() != 2)
        return -1;

    // A relative path is resolved against the working directory; getChildFile takes an absolute
    // path as it stands.
    juce::File file (juce::File::getCurrentWorkingDirectory().getChildFile (juce::String::fromUTF8 (all[1].c_str())));
    juce::MemoryBlock bytes;
    if (! file.loadFileAsData (bytes))
        return answer (false, {}, "cannot read " + file.getFullPathName());
    // Read as bytes and decoded as UTF-8 here, so the encoding is fixed and not worked out from
    // the file's contents.
    const auto source = juce::String::fromUTF8 ((const char*) bytes.getData(), (int) bytes.getSize());

    if (command == "lex")
    {
        const auto lexed = cvt::ScriptLexer::tokenize (source);
        // The parser's helper words the lexer's errors too, so a bad token is worded by the same
        // code under "lex" and "parse".
        if (! lexed.ok())
            return answer (false, {}, cvt::ScriptParser::errorSentence (lexed));
        juce::Array<var> tokens;
        for (const auto& t : lexed.get())
            tokens.add (object ({ { "kind", cvt::ScriptLexer::kindName (t.kind) }, { "text", t.text }, { "line", t.line }, { "col", t.col }, { "offset", t.offset }, { "length", t.length }, { "isInteger", t.isInteger } }));
        return answer (true, object ({ { "tokens", tokens } }), {});
    }
    if (command == "parse")
    {
        const auto parsed = cvt::ScriptParser::parse (source);
        if (! parsed.ok())
            return answer (false, {}, cvt::ScriptParser::errorSentence (parsed));
        // Spans are removed only from what is printed here. The validate-source command keeps them
        // in its tree, because its errors are located by line.
        return answer (true, cvt::ScriptParser::stripSpans (parsed.get()), {});
    }

    if (command == "validate-source")
    {
        // A source is a script to run, refused as the script tool refuses it
        // when it would do nothing or stop where the run could be known.
        const auto parsed = cvt::ScriptParser::parse (source);
        // After a parse error the tree stays void and the parser's sentence becomes a refusal. The
        // error is then reported inside the JSON answer, unlike under "parse", where it is printed
        // alone.
        auto tree = parsed.ok() ? parsed.get() : var();
        auto result = parsed.ok() ? cvt::ScriptValidator::validate (tree) : cvt::ScriptValidator::refused (cvt::ScriptParser::errorSentence (parsed));
        // The checks run in this order, each only while the result is still good. The first
        // refusal is therefore the one reported, and neither check is given a tree that the parser
        // or validator refused.
        for (const auto check : { &cvt::ScriptValidator::checkTopLevelRuns, &cvt::ScriptValidator::checkRunFaults })
            if (result.ok())
                result = check (tree);
        // answer() returns 0 here because the JSON line itself was produced; the added 1 marks a
        // refusal. A refused script thus prints its verdict and also exits with 1.
        return answer (true, object ({ { "ok", result.ok() }, { "error", result.errorText() } }), {}) + (result.ok() ? 0 : 1);
    }
    if (command == "validate")
    {
        var tree;
        // Text that isn't exactly one JSON value is an input error, printed as plain text. A
        // well-formed tree that the validator refuses gets a JSON verdict instead. Both exit with
        // 1.
        if (const auto read = cvtdrv::parseJsonValue (source, tree); read.failed())
            return answer (false, {}, "not JSON: " + read.getErrorMessage());
        const auto result = cvt::ScriptValidator::validate (tree);
        return answer (true, object ({ { "ok", result.ok() }, { "error", result.errorText() } }), {}) + (result.ok() ? 0 : 1);
    }

    // Only "print" and "mutating" get this far. The contents decide how the file is read: if they
    // parse as a JSON object they are taken as the tree, and otherwise the same text is parsed as
    // Orvex source. A failed JSON parse leaves a void var and so leads to the second way.
    auto tree = ::text::parseOutsideJson (source).valueOr ({});
    if (! tree.isObject())
    {
        const auto parsed = cvt::ScriptParser::parse (source);
        if (! parsed.ok())
            return answer (false, {}, cvt::ScriptParser::errorSentence (parsed));
        // Gives a tree of the same form that "parse" prints, so its output saved to a file can
        // stand in for the source.
        tree = cvt::ScriptParser::stripSpans (parsed.get());
    }
    // The answer is the bare word true or false, and the status is 0 for both; unlike with
    // validate, false is not a refusal.
    if (command == "mutating")
        return answer (true, cvt::ScriptValidator::isMutating (tree), {});
    const auto printed = cvt::ScriptPrinter::print (tree);
    // Arguments are built before answer() looks at the flag, so valueOr supplies a void value when
    // printing failed; only the error text is then written.
    return answer (printed.ok(), object ({ { "source", printed.valueOr ({}) } }), printed.errorText());
}
} // namespace

int main (int argc, char** argv)
{
    // Drops the program's name, so the command is at index 0 and its arguments follow.
    const Args all (argv + 1, argv + argc);
    // Each group of commands returns -1 for a command that isn't its own, and any other status
    // ends the program. The order decides who sees a shared word first: "selftest parser" stops
    // here, while "selftest rejection" goes on.
    if (const auto status = runScriptCommand (all); status >= 0)
        return status;
    if (const auto status = cvtdrv::runContractCommand (all); status >= 0)
        return status;
    if (const auto status = cvtdrv::runScriptToolCommand (all); status >= 0)
        return status;
    if (const auto status = cvtdrv::runServiceCommand (all); status >= 0)
        return status;
    const bool help = all.size() == 1 && (all[0] == "help" || all[0] == "--help");
    // An empty command line is mapped to end(), so all[0] is not read when there is nothing there.
    const auto found = all.empty() ? commands().end() : commands().find (all[0]);
    // The order of the tests matters. The size is unsigned and would wrap around when 1 is taken
    // from 0, but an empty command line has already matched end() by then.
    if (help || found == commands().end() || all.size() - 1 < found->second.minArgs)
    {
        // Help that was asked for is a result and goes to standard output with status 0. After a
        // mistake the same text goes to standard error with status 2, which keeps it out of output
        // that is read as JSON.
        auto& out = help ? std::cout : std::cerr;
        out << "usage: cvtdrv lex|parse|print|validate|validate-source|mutating FILE, cvtdrv selftest parser|printer|rejection, cvtdrv selfcheck|subtests, cvtdrv tool|prompt|tools|prompt-version, cvtdrv http|parse-reply|machine-id|mailto ..., cvtdrv prepare|classify|with-dry-run|dry-run-text|user-result|tool-result ..., cvtdrv <Class.member> JSON..., or cvtdrv <catalogue member> [arguments...]; members:";
        for (const auto& [name, command] : commands())
            out << " " << name;
        out << "\n";
        return help ? 0 : 2;
    }
    // The command's name is cut off, so for "findMethod Note Transpose" the lambda sees Note as
    // a[0] and Transpose as a[1]. The variable hides the function answer() from here on.
    const auto answer = found->second.run (Args (all.begin() + 1, all.end()));
    std::cout << juce::JSON::toString (answer, true).toStdString() << "\n";
    return 0;
}
