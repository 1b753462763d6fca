#pragma once

#include <string>
#include <vector>

// The records of the teaching catalogue: plain values, filled once by the
// loader and read-only afterwards. Lists keep document order, which decides
// every first match.
namespace cvt
{
/** One object kind of the host's scripting model. */
struct ObjectKindSpec
{
    std::string id;
    bool isScoreObject = false; // "scoreObject"; false for "propertyBag"
    std::string extends, parent, description, useExisting, iterableYield, walk, countProp, nthMethod;
    int indexBase = 0;
    std::vector<std::string> groups;
};

/** Value kind of a property-bag property. */
enum class ObjectPropertyKind
{
    numberMm = 0,
    numberSpaces = 1,
    numberPercent = 2,
    booleanFlag = 3,
    enumChoice = 4
};

/** One property of a property-bag kind. */
struct ObjectPropertySpec
{
    std::string owner, name;
    ObjectPropertyKind kind = ObjectPropertyKind::numberMm;
    bool writable = false;
    std::string userLabel, description;
    double min = 0.0, max = 0.0;
    std::string choices; // comma-joined
};

/** One property of a score-object kind, or of the string interface (owner "string"). */
struct ScorePropertySpec
{
    std::string owner, name, type;
    bool writable = false, collection = false;
    std::string unit, description, note, vocab, group;
};

/** The degree-and-quality rule of a transposing method. */
struct DegreeScaleSpec
{
    int degreeArg = 0, qualityArg = 1, unison = 0, octave = 7, thirteenth = 12;
    std::string perfectResidues; // decimal integers, comma-joined
    std::string perfectQualities; // comma-joined
    std::string imperfectQualities; // comma-joined
};

/** One method of a kind, or of the string interface (owner "string"). */
struct ObjectMethodSpec
{
    std::string owner, name;
    int minArgs = 0, maxArgs = 0;
    std::string args; // argument types, comma-joined
    std::string returns; // empty: no result
    bool returnsCollection = false;
    int indexBase = -1; // -1: takes no index
    std::string note, vocab, group;
    int vocabArg = -1; // the argument, from 0, that takes the vocabulary's values; -1: not said
    bool opensDialog = false;
    bool changesScore = true; // false only for a method the document clears as leaving the score alone
    bool hasDegreeScale = false;
    DegreeScaleSpec degreeScale; // meaningful only when hasDegreeScale
};

/** A member or command id of the host that scripts may not use, with the
    rule that keeps it from them (owner empty for a command id in `name`). */
struct RefusedMemberSpec
{
    std::string owner, name, rule;
};

/** One allow-listed host command id. */
struct SibeliusCommandSpec
{
    std::string id, description;
    bool needsSelection = true;
    bool opensDialog = false;
};

/** One technique or concept card. */
struct TechniqueCardSpec
{
    std::string id;
    std::vector<std::string> triggers, uses;
    std::string body;
};

/** One entry of a vocabulary or knowledge slice. */
struct VocabEntry
{
    std::string name;
    double value = 0.0; // 0 for an entry with ids
    std::vector<std::string> ids, aliases;
};

/** One vocabulary or knowledge slice. */
struct VocabSpec
{
    std::string id, description;
    bool queryRequired = false;
    std::string unit;
    int maxResults = 0;
    std::vector<std::string> names;
    std::vector<VocabEntry> entries;
};

/** A named constant of the host that the catalogue teaches: an entry of a
    vocabulary of numbers, with the number the host takes for it
    (SpecialBarlineDouble is 3), or an interval quality, which the runner
    takes by its name. */
struct HostConstantSpec
{
    std::string name, vocab;
    bool isNumber = false;
    double number = 0.0; // meaningful only when isNumber
};

/** The whole loaded catalogue. Members are not nested in their kinds: each
    names its kind in `owner`, and every lookup filters by owner. */
struct CatalogTables
{
    std::vector<ObjectKindSpec> kinds;
    std::vector<ObjectPropertySpec> bagProperties;
    std::vector<ScorePropertySpec> scoreProperties;
    std::vector<ObjectMethodSpec> methods;
    std::vector<VocabSpec> vocabs, knowledge;
    std::vector<SibeliusCommandSpec> commands;
    std::vector<TechniqueCardSpec> techniques, concepts;
    std::string map, helpersIndex;
    std::string intervalTypes; // comma-joined
    std::string stringText, stringSupported;
    std::vector<ScorePropertySpec> stringProperties;
    std::vector<ObjectMethodSpec> stringMethods;
    std::vector<RefusedMemberSpec> refusedMembers, refusedCommands;
    /** Members of taught kinds that the assistant is not taught (no
        description shows them) but that the host has, so that a script
        calling one is not refused as inventing it. */
    std::vector<ScorePropertySpec> untaughtProperties;
    std::vector<ObjectMethodSpec> untaughtMethods;
};
} // namespace cvt
