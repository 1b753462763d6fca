#pragma once

#include "tools/cvt/catalog/CatalogSpecs.h"

#include <juce_core/juce_core.h>

#include <optional>
#include <string>
#include <vector>

namespace cvt
{
/** The lookups, searches, teaching tips and object cards over one set of
    loaded tables. ObjectCatalog asks them of the embedded catalogue; tests
    may ask them of a small document of their own. Read-only: safe from any
    thread while the tables live. Names and ids compare exactly; searches
    lower-case both sides. */
class CatalogQuery
{
public:
    explicit CatalogQuery (const CatalogTables& tablesToRead) : t (tablesToRead) {}

    // Accessors
    std::string stringPropertyList() const;
    std::vector<std::string> typeIds() const;
    std::vector<std::string> intervalTypeNames() const;
    std::vector<std::string> vocabIds() const;
    std::vector<std::string> knowledgeIds() const;

    // Type and member lookups
    const ObjectKindSpec* findObject (const std::string& id) const;
    const ObjectPropertySpec* findProperty (const std::string& owner, const std::string& name) const;
    /** The kind and its ancestors through `extends`: at most 16 ids. */
    std::vector<std::string> extendsChain (const std::string& kind) const;
    /** A member of the kind, itself or through `extends`: the taught ones
        first, then those the host has but no description shows. */
    const ScorePropertySpec* findScoreProperty (const std::string& kind, const std::string& name) const;
    const ObjectMethodSpec* findMethod (const std::string& kind, const std::string& name) const;
    /** The kind's iterableYield, or null when unknown or empty. */
    const std::string* iterableYield (const std::string& kind) const;
    bool allowsForOf (const std::string& kind) const;
    bool allowsBracketIndex (const std::string& kind) const;
    std::string walkTeachingHint (const std::string& kind) const;
    bool isKnownType (const std::string& type) const;
    bool typeExtends (const std::string& kind, const std::string& base) const;
    bool methodOpensDialog (const std::string& name) const;
    /** Whether a method of that name on some kind may change the score (an
        unknown name may). For a tree whose receivers' kinds are unknown. */
    bool methodNameMayChangeScore (const std::string& name) const;
    /** The host method that scripts may not call on the kind or a kind it
        extends, with the rule; null when it is not refused. */
    const RefusedMemberSpec* findRefusedMember (const std::string& kind, const std::string& name) const;
    /** The host command id that scripts may not run, with the rule. */
    const RefusedMemberSpec* findRefusedCommand (const std::string& id) const;
    /** The named constant the catalogue teaches under that name (case and
        all); null for any other name. */
    std::optional<HostConstantSpec> findHostConstant (const std::string& name) const;
    /** The taught member of the kind (or a kind it extends) spelt nearest
        to `name`, a property or a method as `method` asks, case ignored;
        empty when none is close enough to be what was meant. */
    std::string nearestMember (const std::string& kind, const std::string& name, bool method) const;
    /** The host constant the catalogue teaches spelt nearest to `name`, as nearestMember. */
    std::string nearestHostConstant (const std::string& name) const;
    /** Of the names, the one spelt nearest to `name`, as nearestMember. */
    static std::string nearestName (const std::string& name, const std::vector<std::string>& names);
    std::string canonicalIntervalType (const std::string& word) const;
    std::string degreeScaleMismatch (const DegreeScaleSpec& scale, int degree, const std::string& word) const;
    const ScorePropertySpec* findStringProperty (const std::string& name) const;
    const ObjectMethodSpec* findStringMethod (const std::string& name) const;
    const SibeliusCommandSpec* findAllowedCommand (const std::string& id) const;
    std::vector<std::string> suggestCommands (const std::string& query, int maxCount) const;
    std::string formatCommandDidYouMean (const std::string& id) const;

    // Searches (JSON answers of the read tools)
    juce::var lookupVocabulary (const std::string& name, const std::string& query) const;
    juce::var lookupKnowledge (const std::string& name, const std::string& query) const;
    juce::var findCommand (const std::string& query) const;
    juce::var findTechnique (const std::string& query) const;
    juce::var findConcept (const std::string& query) const;

    // Teaching tips
    static std::string formatTechniquePrefetchTipFromResult (const juce::var& result);
    std::string formatTechniquePrefetchTip (const std::string& text) const;
    static std::string formatConceptPrefetchTipFromResult (const juce::var& result);
    juce::var prefetchEnsembleKnowledge (const std::string& text, const juce::var& techniqueResult) const;
    static std::string formatEnsembleKnowledgePrefetchTip (const juce::var& knowledgeResult);
    std::string formatTeachingPrefetchTip (const std::string& text) const;
    std::string formatTeachingPrefetchTipWithHistory (const std::string& text, const std::string& previous) const;

    /** The card of an object kind (whole, by group or by members), or the list of kinds. */
    juce::var describe (const std::string& object, const std::string& group, const std::vector<std::string>& members) const;

    // Scores of the searches, exposed for their rankings.
    static int commandSearchScore (const SibeliusCommandSpec& command, const std::string& query);
    static int techniqueSearchScore (const TechniqueCardSpec& card, const std::string& query);

private:
    juce::var lookupSlice (const std::vector<VocabSpec>& slices, const std::string& name, const std::string& query, const char* kindWord, const char* listKey, const char* toolName, bool knowledge) const;
    juce::var findCards (const std::vector<TechniqueCardSpec>& cards, const std::string& query, int limit, const char* listKey, const char* note, const char* hint) const;

    const CatalogTables& t;
};

/** The query's words: lower-cased, split at " ,.-_", empty pieces dropped. */
std::vector<std::string> queryWords (const std::string& text);

/** A comma text as a JSON array of its trimmed, non-empty pieces. */
juce::var varList (const std::string& text);
} // namespace cvt
