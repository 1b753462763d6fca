#pragma once

#include "tools/cvt/catalog/CatalogLoader.h"
#include "tools/cvt/catalog/CatalogQuery.h"
#include "tools/cvt/validator/SelfCheck.h"

#include <initializer_list>

// What the checks of the pipeline self-check share: the judging of scripts,
// the parts they ask, the script shapes that recur, and the reading of
// catalogue answers. Every check answers a failure text, empty when it held.
namespace cvt::selfcheck
{
/** One run's view of the parts, with the catalogue behind a query. */
class Checks
{
public:
    explicit Checks (const SelfCheckParts& partsToJudge);

    const SelfCheckParts& parts;
    CatalogQuery catalogue;

    std::string loadError() const { return loadErrorOf (*parts.catalogue); }
    juce::String scoreMap() const;
    juce::String helpersIndex() const;
    juce::var describe (const std::string& kind, const std::string& group = {}, const std::vector<std::string>& members = {}) const;

    ScriptValidator::Result validate (juce::var tree) const;
    bool isMutating (const juce::var& tree) const;
    SelfCheckParts::Parsed parse (const juce::String& source) const;
    SelfCheckParts::Prepared prepare (const juce::var& arguments) const;
    juce::String promptSection() const;

    /** Empty when the tree validates; else label + ": expected ok, got " + the error quoted. */
    juce::String expectOk (const juce::String& label, const juce::var& tree) const;
    /** Empty when the tree is refused with an error holding `expected` (case ignored). */
    juce::String expectFail (const juce::String& label, const juce::var& tree, const juce::String& expected) const;
    juce::String expectFailJson (const juce::String& label, const juce::String& json, const juce::String& expected) const;

    /** Parses, then validates: label + ": parse failed: " or ": validate failed: " + the error. */
    juce::String scriptCheck (const juce::String& label, const juce::String& source) const;
};

/** The parsed JSON literal; void when it is not JSON. */
juce::var parseJson (const juce::String& text);

/** A tree of functions alone as the runner runs it: the same tree with
    its first function called from the top level, each parameter given the
    empty value of its type (0, "", false, else null). A tree whose top
    level runs something is answered as it is. */
juce::var calledAtTopLevel (const juce::var& tree);

/** {"functions":[{"name":"t","locals":{},"body":[S]}],"body":[]} around the statements. */
juce::String oneFunction (const juce::String& statements);
/** The selection walk that keeps objects of the kind, around the statements. */
juce::String selectionLoop (const juce::String& kind, const juce::String& statements);
/** The selection walk for NoteRest around a walk of its notes named `item`. */
juce::String noteLoop (const juce::String& statements, const juce::String& item = "note");
/** The one-function script around the note loop around note.Transpose(args). */
juce::String transposeOnNote (const juce::String& args);
/** One function "test" with the given statement list. */
juce::var makeScript (const juce::Array<juce::var>& statements);
/** n ifs nested around a return; a return for n <= 0. */
juce::var nestedIfs (int n);

/** The first element whose `name` (or `id`) equals the text; void when none. */
juce::var findNamed (const juce::var& list, const juce::String& name);
juce::var findId (const juce::var& list, const juce::String& id);
bool listContains (const juce::var& list, const juce::String& text);
bool listContainsInt (const juce::var& list, int n);
/** The `value` of the named entry as an integer; -1 when no entry has the name. */
int durationValue (const juce::var& list, const juce::String& name);
/** The named entry has no value and exactly these ids, in order. */
bool entryHasIds (const juce::var& list, const juce::String& name, const juce::StringArray& ids);

bool containsAll (const juce::String& text, std::initializer_list<const char*> phrases);
bool containsAny (const juce::String& text, std::initializer_list<const char*> phrases);
bool containsIgnoringCase (const juce::String& text, const juce::String& phrase);
/** The property as text; a missing one reads as the empty text. */
juce::String textOf (const juce::var& value, const char* key);
/** An error member that is missing or empty. */
bool hasNoError (const juce::var& answer);
/** The word in double quotes. */
juce::String quoted (const juce::String& word);

// The check groups and catalogue expectations, each one counted step.
juce::String degreeScaleGroup (const Checks&);
juce::String catalogueFieldsGroup (const Checks&);
juce::String findersGroup (const Checks&);
juce::String textLineTupletGroup (const Checks&);
juce::String sibeliusExecuteGroup (const Checks&);
juce::String listsGroup (const Checks&);
juce::String barsScoreGroup (const Checks&);
juce::String newerObjectsGroup (const Checks&);
juce::String expectVocabularies (const Checks&);
juce::String expectProgrammerTechniques (const Checks&);
juce::String expectLiveProofFixes (const Checks&);
juce::String expectTechniqueFencesParseAndValidate (const Checks&);
} // namespace cvt::selfcheck
