/*
 * Gives the rest of the program one static entry point to the teaching catalogue. loaded() reads
 * the document once and keeps the outcome, tables() exposes its tables, and nearly all other
 * members build a short-lived CatalogQuery over those tables and forward their arguments to it.
 * The search rules therefore belong in CatalogQuery, while this class answers for the single load
 * and the lifetime of the data.
 */
#include "tools/cvt/catalog/ObjectCatalog.h"

#include "tools/cvt/catalog/CatalogLoader.h"

namespace cvt
{
const lang::Outcome<CatalogTables>& ObjectCatalog::loaded()
{
    // A function-local static: concurrent first callers wait for the one
    // load, and a load cut short by an exception is tried again next call.
    // A document that left nothing runs on as an empty catalogue.
    static const lang::Outcome<CatalogTables> read = []
    {
        // A failed load is replaced by an outcome that holds empty tables together with the
        // original diagnostics. That lets tables() call get() without a test, while loadError()
        // can still report what went wrong.
        auto document = loadTeachingCatalog();
        return document.ok() ? document : lang::Outcome<CatalogTables> (CatalogTables(), document.getDiagnostics());
    }();
    return read;
}

// Relies on loaded() to supply a value even after a failed load. The reference stays good until
// the process ends, because the outcome is static.
const CatalogTables& ObjectCatalog::tables() { return loaded().get(); }

namespace
{
    // A fresh query for each call, gone at the end of the calling statement. A pointer that a
    // lookup passes on must therefore lead into the tables, never into the query itself, or it
    // would dangle as soon as the member returns.
    CatalogQuery query() { return CatalogQuery (ObjectCatalog::tables()); }
} // namespace

// Members that return a reference hand out the table's own string or list without a copy; those
// that return by value give the caller a result of its own.
const std::string& ObjectCatalog::scoreMap() { return tables().map; }
const std::string& ObjectCatalog::helpersIndexText() { return tables().helpersIndex; }
const std::string& ObjectCatalog::stringInterfaceText() { return tables().stringText; }
const std::string& ObjectCatalog::stringSupportedList() { return tables().stringSupported; }
std::string ObjectCatalog::stringPropertyList() { return query().stringPropertyList(); }
// Reads the outcome rather than the tables, since the diagnostic is kept beside them. Empty tables
// alone do not tell a caller that the load failed.
std::string ObjectCatalog::loadError() { return loadErrorOf (loaded()); }
const std::vector<TechniqueCardSpec>& ObjectCatalog::techniques() { return tables().techniques; }
const std::vector<TechniqueCardSpec>& ObjectCatalog::concepts() { return tables().concepts; }
std::vector<std::string> ObjectCatalog::typeIds() { return query().typeIds(); }
std::vector<std::string> ObjectCatalog::intervalTypeNames() { return query().intervalTypeNames(); }
std::vector<std::string> ObjectCatalog::vocabIds() { return query().vocabIds(); }
std::vector<std::string> ObjectCatalog::knowledgeIds() { return query().knowledgeIds(); }

const ObjectKindSpec* ObjectCatalog::findObject (const std::string& id) { return query().findObject (id); }
// Property-bag and score-object properties are different records in separate lists, so the caller
// has to pick this lookup or findScoreProperty to suit the kind; isScoreObject in its
// ObjectKindSpec tells which.
const ObjectPropertySpec* ObjectCatalog::findProperty (const std::string& owner, const std::string& name) { return query().findProperty (owner, name); }
std::vector<std::string> ObjectCatalog::extendsChain (const std::string& kind) { return query().extendsChain (kind); }
const ScorePropertySpec* ObjectCatalog::findScoreProperty (const std::string& kind, const std::string& name) { return query().findScoreProperty (kind, name); }
const ObjectMethodSpec* ObjectCatalog::findMethod (const std::string& kind, const std::string& name) { return query().findMethod (kind, name); }
const std::string* ObjectCatalog::iterableYield (const std::string& kind) { return query().iterableYield (kind); }
bool ObjectCatalog::allowsForOf (const std::string& kind) { return query().allowsForOf (kind); }
bool ObjectCatalog::allowsBracketIndex (const std::string& kind) { return query().allowsBracketIndex (kind); }
std::string ObjectCatalog::walkTeachingHint (const std::string& kind) { return query().walkTeachingHint (kind); }
bool ObjectCatalog::isKnownType (const std::string& type) { return query().isKnownType (type); }
bool ObjectCatalog::typeExtends (const std::string& kind, const std::string& base) { return query().typeExtends (kind, base); }
// This and the next member take a method name without a kind, so they cannot tell apart two kinds
// that have a method of the same name. A caller that knows the kind can read opensDialog or
// changesScore from the record findMethod returns.
bool ObjectCatalog::methodOpensDialog (const std::string& name) { return query().methodOpensDialog (name); }
bool ObjectCatalog::methodNameMayChangeScore (const std::string& name) { return query().methodNameMayChangeScore (name); }
const RefusedMemberSpec* ObjectCatalog::findRefusedMember (const std::string& kind, const std::string& name) { return query().findRefusedMember (kind, name); }
// A refused command keeps its id in `name` and leaves `owner` empty, so it is looked up by id
// alone; `rule` says why it is refused.
const RefusedMemberSpec* ObjectCatalog::findRefusedCommand (const std::string& id) { return query().findRefusedCommand (id); }
// Returned by value because the tables hold no list of HostConstantSpec records that a pointer
// could lead into.
std::optional<HostConstantSpec> ObjectCatalog::findHostConstant (const std::string& name) { return query().findHostConstant (name); }
std::string ObjectCatalog::nearestMember (const std::string& kind, const std::string& name, bool method) { return query().nearestMember (kind, name, method); }
std::string ObjectCatalog::nearestHostConstant (const std::string& name) { return query().nearestHostConstant (name); }
std::string ObjectCatalog::canonicalIntervalType (const std::string& word) { return query().canonicalIntervalType (word); }
// Pass the degreeScale of a method only when its hasDegreeScale is set. Otherwise the scale holds
// just its defaults, such as an octave of 7 and empty quality lists.
std::string ObjectCatalog::degreeScaleMismatch (const DegreeScaleSpec& scale, int degree, const std::string& word) { return query().degreeScaleMismatch (scale, degree, word); }
// No kind is needed for the string interface: its properties and methods have lists of their own
// in the tables.
const ScorePropertySpec* ObjectCatalog::findStringProperty (const std::string& name) { return query().findStringProperty (name); }
const ObjectMethodSpec* ObjectCatalog::findStringMethod (const std::string& name) { return query().findStringMethod (name); }
const SibeliusCommandSpec* ObjectCatalog::findAllowedCommand (const std::string& id) { return query().findAllowedCommand (id); }
std::vector<std::string> ObjectCatalog::suggestCommands (const std::string& q, int maxCount) { return query().suggestCommands (q, maxCount); }
std::string ObjectCatalog::formatCommandDidYouMean (const std::string& id) { return query().formatCommandDidYouMean (id); }

juce::var ObjectCatalog::lookupVocabulary (const std::string& name, const std::string& q) { return query().lookupVocabulary (name, q); }
juce::var ObjectCatalog::lookupKnowledge (const std::string& name, const std::string& q) { return query().lookupKnowledge (name, q); }
juce::var ObjectCatalog::findCommand (const std::string& q) { return query().findCommand (q); }
juce::var ObjectCatalog::findTechnique (const std::string& q) { return query().findTechnique (q); }
juce::var ObjectCatalog::findConcept (const std::string& q) { return query().findConcept (q); }

std::string ObjectCatalog::formatTechniquePrefetchTipFromResult (const juce::var& result)
{
    // The formatter is static and needs no tables, so this call is made only for its side effect:
    // it keeps the rule that the first use of a member loads the document. The two other
    // formatters that take a finished result do the same.
    tables();
    return CatalogQuery::formatTechniquePrefetchTipFromResult (result);
}
// Starts from the user's text instead of a finished result, so it needs a query over the tables.
std::string ObjectCatalog::formatTechniquePrefetchTip (const std::string& text) { return query().formatTechniquePrefetchTip (text); }
std::string ObjectCatalog::formatConceptPrefetchTipFromResult (const juce::var& result)
{
    tables();
    return CatalogQuery::formatConceptPrefetchTipFromResult (result);
}
// Works on a technique result the caller already has, and its own result is what
// formatEnsembleKnowledgePrefetchTip takes. The order is therefore technique search, this call,
// then the formatter.
juce::var ObjectCatalog::prefetchEnsembleKnowledge (const std::string& text, const juce::var& result) { return query().prefetchEnsembleKnowledge (text, result); }
std::string ObjectCatalog::formatEnsembleKnowledgePrefetchTip (const juce::var& result)
{
    tables();
    return CatalogQuery::formatEnsembleKnowledgePrefetchTip (result);
}
std::string ObjectCatalog::formatTeachingPrefetchTip (const std::string& text) { return query().formatTeachingPrefetchTip (text); }
// Both arguments are strings, so swapping them would still compile: the current text comes first,
// the earlier one second.
std::string ObjectCatalog::formatTeachingPrefetchTipWithHistory (const std::string& text, const std::string& previous)
{
    return query().formatTeachingPrefetchTipWithHistory (text, previous);
}

// The card comes back by value, so it does not depend on the query that built it.
juce::var ObjectCatalog::describe (const std::string& object, const std::string& group, const std::vector<std::string>& members)
{
    return query().describe (object, group, members);
}
} // namespace cvt
