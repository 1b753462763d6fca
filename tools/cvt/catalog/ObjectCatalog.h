#pragma once

#include "lang/Outcome.h"
#include "tools/cvt/catalog/CatalogQuery.h"

namespace cvt
{
/** The embedded teaching catalogue of the host's object model. The first
    call of any member, from any thread, loads the document once (concurrent
    first callers wait for that one load); the tables are read-only after,
    and a broken document leaves them empty (but for what the format keeps)
    with its diagnostic beside them. Nothing here throws on bad data, shows
    or logs anything. */
class ObjectCatalog
{
public:
    ObjectCatalog() = delete;

    // Accessors
    static const std::string& scoreMap();
    static const std::string& helpersIndexText();
    static const std::string& stringInterfaceText();
    static const std::string& stringSupportedList();
    static std::string stringPropertyList();
    /** The message of the document's diagnostic; empty after a clean load. */
    static std::string loadError();
    static const std::vector<TechniqueCardSpec>& techniques();
    static const std::vector<TechniqueCardSpec>& concepts();
    static std::vector<std::string> typeIds();
    static std::vector<std::string> intervalTypeNames();
    static std::vector<std::string> vocabIds();
    static std::vector<std::string> knowledgeIds();

    // Lookups (pointers stay valid for the life of the process; null: not found)
    static const ObjectKindSpec* findObject (const std::string& id);
    static const ObjectPropertySpec* findProperty (const std::string& owner, const std::string& name);
    static std::vector<std::string> extendsChain (const std::string& kind);
    /** A member the host has, taught or not (CatalogQuery::findMethod). */
    static const ScorePropertySpec* findScoreProperty (const std::string& kind, const std::string& name);
    static const ObjectMethodSpec* findMethod (const std::string& kind, const std::string& name);
    static const std::string* iterableYield (const std::string& kind);
    static bool allowsForOf (const std::string& kind);
    static bool allowsBracketIndex (const std::string& kind);
    static std::string walkTeachingHint (const std::string& kind);
    static bool isKnownType (const std::string& type);
    static bool typeExtends (const std::string& kind, const std::string& base);
    static bool methodOpensDialog (const std::string& name);
    static bool methodNameMayChangeScore (const std::string& name);
    static const RefusedMemberSpec* findRefusedMember (const std::string& kind, const std::string& name);
    static const RefusedMemberSpec* findRefusedCommand (const std::string& id);
    static std::optional<HostConstantSpec> findHostConstant (const std::string& name);
    static std::string nearestMember (const std::string& kind, const std::string& name, bool method);
    static std::string nearestHostConstant (const std::string& name);
    static std::string nearestName (const std::string& name, const std::vector<std::string>& names) { return CatalogQuery::nearestName (name, names); }
    static std::string canonicalIntervalType (const std::string& word);
    static std::string degreeScaleMismatch (const DegreeScaleSpec& scale, int degree, const std::string& word);
    static const ScorePropertySpec* findStringProperty (const std::string& name);
    static const ObjectMethodSpec* findStringMethod (const std::string& name);
    static const SibeliusCommandSpec* findAllowedCommand (const std::string& id);
    static std::vector<std::string> suggestCommands (const std::string& query, int maxCount);
    static std::string formatCommandDidYouMean (const std::string& id);

    // Searches
    static juce::var lookupVocabulary (const std::string& name, const std::string& query);
    static juce::var lookupKnowledge (const std::string& name, const std::string& query);
    static juce::var findCommand (const std::string& query);
    static juce::var findTechnique (const std::string& query);
    static juce::var findConcept (const std::string& query);

    // Teaching tips
    static std::string formatTechniquePrefetchTipFromResult (const juce::var& result);
    static std::string formatTechniquePrefetchTip (const std::string& text);
    static std::string formatConceptPrefetchTipFromResult (const juce::var& result);
    static juce::var prefetchEnsembleKnowledge (const std::string& text, const juce::var& techniqueResult);
    static std::string formatEnsembleKnowledgePrefetchTip (const juce::var& knowledgeResult);
    static std::string formatTeachingPrefetchTip (const std::string& text);
    static std::string formatTeachingPrefetchTipWithHistory (const std::string& text, const std::string& previous);

    /** The describeObject card. */
    static juce::var describe (const std::string& object, const std::string& group, const std::vector<std::string>& members);

    /** The loaded tables themselves (read-only). */
    static const CatalogTables& tables();

    /** The load as read: always the tables (empty ones when nothing of the
        document stayed readable), with the diagnostic of a broken rule. */
    static const lang::Outcome<CatalogTables>& loaded();
};
} // namespace cvt
