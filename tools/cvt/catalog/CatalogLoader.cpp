/*
 * Reads the teaching catalog, a JSON text, into CatalogTables and stops at the first rule the text
 * breaks. loadTeachingCatalog fetches the embedded text and hands it to parseTeachingCatalog,
 * which checks the format, reads two leading texts and leaves the other sections to parseBody, in
 * a fixed order. Each record goes through a Fields chain that remembers its first failure, and the
 * record parsers pass that failure up as an Outcome. On the way up it is given the section or
 * entry it belongs to. Tables are filled in place while reading, so a half-read set exists until
 * the failure discards it.
 */
#include "tools/cvt/catalog/CatalogLoader.h"

#include "engine/text/OutsideText.h"
#include "resources/EmbeddedResources.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <climits>
#include <functional>

namespace cvt
{
namespace
{
    using Json = juce::var;

    // What a step of the read gives when it only fills tables in place.
    using Done = lang::Outcome<bool>;

    // Atomic so that loads on different threads neither race nor lose a count.
    std::atomic<std::size_t> loads { 0 };

    std::string toStd (const juce::String& s) { return s.toStdString(); }

    // Tells a key that is absent from one that holds null: {"ids": null} has the key. Anything
    // that is not an object has no keys, which is an answer here and not an error.
    bool has (const Json& object, const char* key)
    {
        auto* o = object.getDynamicObject();
        return o != nullptr && o->hasProperty (key);
    }

    // An absent key and a value that is not an object both give a void var. That fails each type
    // check below, so a missing key is reported with the same message as one of the wrong type,
    // such as "catalog.format must be an integer".
    Json get (const Json& object, const char* key)
    {
        auto* o = object.getDynamicObject();
        return o != nullptr ? o->getProperty (key) : Json();
    }

    // var::isObject() is also true for arrays; a record must be a JSON object.
    bool isJsonObject (const Json& v) { return v.getDynamicObject() != nullptr; }

    // Goes by how the var holds the value, so a double is refused even when it is whole: 3 passes,
    // 3.0 does not. A boolean is not an integer either.
    bool isInteger (const Json& v) { return v.isInt() || v.isInt64(); }

    // The rule a read broke, with no place yet: the caller that knows the
    // section or entry names it (see within).
    template <typename Value = bool>
    lang::Outcome<Value> broken (const std::string& message)
    {
        // Messages can contain names taken from the catalog, so the bytes are decoded as UTF-8;
        // the plain char pointer constructor of juce::String expects ASCII.
        return lang::Outcome<Value>::failure (juce::String::fromUTF8 (message.c_str()));
    }

    // A failure of the read, its diagnostic placed in the section or entry
    // being read ("vocabs[3]"); a success as it is.
    Done within (const Done& read, const std::string& where)
    {
        // Place a failure once, where the narrowest place is known. A second call would overwrite
        // "vocabs[3]" with whatever the outer caller passes. Only the first diagnostic is kept,
        // and a failure must carry at least one.
        if (read.ok())
            return read;
        auto diagnostic = read.getDiagnostics().front();
        diagnostic.object = where.c_str();
        return Done::failure (std::move (diagnostic));
    }

    // list = array whose elements all pass accepts, their texts joined with ","
    template <typename Accepts, typename ToText>
    lang::Outcome<std::string> joinElements (const Json& value, const std::string& listContext, const char* elementWords, Accepts accepts, ToText toText)
    {
        // Null for a missing key as well as for a value of another type, so a list has to be
        // present even when it is empty. An empty array gives an empty text.
        auto* array = value.getArray();
        if (array == nullptr)
            return broken<std::string> (listContext + " must be an array");
        std::string joined;
        for (int i = 0; i < array->size(); ++i)
        {
            const auto& element = array->getReference (i);
            if (! accepts (element))
                return broken<std::string> (listContext + elementWords);
            // The comma depends on the position, not on what is joined so far, so an empty first
            // element still leaves its place: ["", "b"] gives ",b". Nothing is escaped, so an
            // element must not contain a comma itself: "a,b" would read back as two tokens.
            if (i > 0)
                joined += ",";
            joined += toText (element);
        }
        return joined;
    }

    // string list = array of strings, held joined with ","
    lang::Outcome<std::string> joinStrings (const Json& value, const std::string& listContext)
    {
        return joinElements (
            value, listContext, " must be strings", [] (const Json& v)
            { return v.isString(); },
            [] (const Json& v)
            { return toStd (v.toString()); });
    }

    // integer list = array of integers, held as decimal texts joined with ","
    lang::Outcome<std::string> joinInts (const Json& value, const std::string& listContext)
    {
        // Elements are written out from 64 bits, so the 32-bit limit of Fields::integer does not
        // apply here.
        return joinElements (value, listContext, " must be integers", isInteger, [] (const Json& v)
                             { return std::to_string ((juce::int64) v); });
    }

    // The keys of one record, read in turn each into its place, under the
    // context that messages name ("pitch.quarter"). Once a key breaks a rule
    // the keys after it are not read, and result() is that failure.
    class Fields
    {
    public:
        // The record is kept by reference, so it has to outlive the chain: pass a named value,
        // never the temporary that get() returns. The context is copied and may be a temporary.
        Fields (const Json& read, std::string messageContext) : record (read), context (std::move (messageContext)) {}

        // Integers land in 32 bits; one that does not fit is refused with the
        // integer message rather than wrapped into a different value.
        Fields& integer (const char* key, int& out)
        {
            return step ([&]
                         {
                             auto v = get (record, key);
                             if (! isInteger (v) || (v.isInt64() && ((juce::int64) v < INT_MIN || (juce::int64) v > INT_MAX)))
                                 return broken (context + "." + key + " must be an integer");
                             // Going through int64 serves both ways a var can hold an integer, and
                             // the range check makes the narrowing exact: 3000000000 arrives as
                             // int64, exceeds 2147483647 and never gets here. On a failure out
                             // keeps its earlier value.
                             out = (int) (juce::int64) v;
                             return Done (true); });
        }

        // Accepts integers too, because a whole bound is naturally written as 5 and then arrives
        // as an int; it is stored as 5.0.
        Fields& number (const char* key, double& out)
        {
            return step ([&]
                         {
                             auto v = get (record, key);
                             if (! (isInteger (v) || v.isDouble()))
                                 return broken (context + "." + key + " must be a number");
                             out = (double) v;
                             return Done (true); });
        }

        // Only true and false pass; 1 and "true" are refused. The key is mandatory, so a caller
        // with an optional flag has to test has() before calling this.
        Fields& flag (const char* key, bool& out)
        {
            return step ([&]
                         {
                             auto v = get (record, key);
                             if (! v.isBool())
                                 return broken (context + "." + key + " must be a boolean");
                             out = (bool) v;
                             return Done (true); });
        }

        // A key left out reads as empty unless it is required; a required one
        // holds some text.
        Fields& text (const char* key, std::string& out, bool required)
        {
            return step ([&]
                         {
                             if (! has (record, key))
                             {
                                 // An absent key overwrites whatever default the caller had put in
                                 // out. Optional covers absence only: a key that is present with
                                 // null or a number still fails as not a string.
                                 out.clear();
                                 return required ? broken (context + " is missing " + key) : Done (true);
                             }
                             auto v = get (record, key);
                             if (! v.isString())
                                 return broken (context + "." + key + " must be a string");
                             out = toStd (v.toString());
                             // Only a text of length zero counts as empty here; a single space
                             // passes.
                             if (required && out.empty())
                                 return broken (context + "." + key + " is empty");
                             return Done (true); });
        }

        // A string list, split into its tokens.
        Fields& list (const char* key, std::vector<std::string>& out)
        {
            return step ([&]
                         {
                             auto joined = joinStrings (get (record, key), context + "." + key);
                             if (! joined.ok())
                                 return joined.failedAs<bool>();
                             // Joining and splitting again also cleans the list, as tokensOf trims
                             // each token and drops empty ones: [" a ", "", "b"] is joined to " a
                             // ,,b" and ends as "a" and "b". A list of blank strings therefore
                             // ends up empty without failing.
                             out = tokensOf (joined.get());
                             return Done (true); });
        }

        // A string list, held joined.
        Fields& joined (const char* key, std::string& out)
        {
            return step ([&]
                         {
                             auto joined = joinStrings (get (record, key), context + "." + key);
                             // Unlike list(), this keeps the joined text as it stands, blanks and
                             // empty elements included. On a failure out becomes empty instead of
                             // keeping its old value.
                             out = joined.valueOr ({});
                             return joined.ok() ? Done (true) : joined.failedAs<bool>(); });
        }

        // An integer list, held as decimal texts joined.
        Fields& integers (const char* key, std::string& out)
        {
            return step ([&]
                         {
                             auto joined = joinInts (get (record, key), context + "." + key);
                             // [0, 3, 4] is kept as the text "0,3,4"; a failed read leaves it
                             // empty.
                             out = joined.valueOr ({});
                             return joined.ok() ? Done (true) : joined.failedAs<bool>(); });
        }

        // A rule across the keys read so far, checked only when they all read.
        Fields& require (const std::function<bool()>& holds, const std::string& message)
        {
            // The predicate runs only if the steps before it succeeded, so it can rely on the
            // values they filled in.
            return step ([&]
                         { return holds() ? Done (true) : broken (message); });
        }

        // Returned by value on purpose. Callers bind it to a const reference while the Fields it
        // came from is a temporary that dies with the statement; the copy has its life extended, a
        // reference into the temporary would dangle.
        Done result() const { return outcome; }

    private:
        template <typename Read>
        Fields& step (Read&& read)
        {
            // The first failure sticks: later steps are skipped without running their read, so the
            // reported rule is the earliest one broken in the order of the chain, not in the order
            // of the document.
            if (outcome.ok())
                outcome = read();
            return *this;
        }

        const Json& record;
        const std::string context;
        // Starts as a success, or the first step would never run.
        Done outcome = true;
    };

    // What a record's read filled, or the failure that stopped it.
    template <typename Spec>
    lang::Outcome<Spec> filled (const Done& read, Spec spec)
    {
        // On failure the spec is dropped, so a half-filled record does not reach a table through
        // here.
        return read.ok() ? lang::Outcome<Spec> (std::move (spec)) : read.failedAs<Spec>();
    }

    // entry = { name, (ids | value), aliases }
    lang::Outcome<VocabEntry> parseEntry (const Json& value, const std::string& sliceId)
    {
        if (! isJsonObject (value))
            return broken<VocabEntry> (sliceId + " entry must be an object");
        VocabEntry entry;
        // The name is read first, under the slice's context alone, because all later messages need
        // it: in slice "pitch" an entry "quarter" with a bad value is reported as
        // "pitch.quarter.value must be a number".
        if (const auto& named = Fields (value, sliceId).text ("name", entry.name, true).result(); ! named)
            return named.failedAs<VocabEntry>();
        const auto context = sliceId + "." + entry.name;
        // Only the presence of the key counts, whatever it holds.
        if (has (value, "ids") == has (value, "value"))
            return broken<VocabEntry> (context + " must have ids or value, not both");
        // One Fields serves both branches and the aliases after them, so a failure in ids or value
        // is still held when the aliases are asked for, and is the one returned.
        Fields fields (value, context);
        // The rule on ids looks at the tokens, not at the array: "ids": [""] is a list of one
        // string but leaves no token, so it is refused as empty.
        if (has (value, "ids"))
            fields.list ("ids", entry.ids).require ([&]
                                                    { return ! entry.ids.empty(); },
                                                    context + ".ids is empty");
        else
            fields.number ("value", entry.value);
        // Aliases are mandatory as a key; an entry without any has to say "aliases": [].
        if (const auto& read = fields.list ("aliases", entry.aliases).result(); ! read)
            return read.failedAs<VocabEntry>();
        return entry;
    }

    // slice = { id, description?, queryRequired, unit?, maxResults, names, entries }
    lang::Outcome<VocabSpec> parseVocab (const Json& value, const std::string& recordWord)
    {
        if (! isJsonObject (value))
            return broken<VocabSpec> ("catalog " + recordWord + " must be an object");
        VocabSpec slice;
        // recordWord stands in as the context until the id is known; from then on messages start
        // with the id.
        if (const auto& named = Fields (value, recordWord).text ("id", slice.id, true).result(); ! named)
            return named.failedAs<VocabSpec>();
        const auto& id = slice.id;
        // Only description and unit may be left out. Names must be an array even in a slice that
        // uses entries, where it is [].
        const auto& read = Fields (value, id)
                               .text ("description", slice.description, false)
                               .flag ("queryRequired", slice.queryRequired)
                               .text ("unit", slice.unit, false)
                               .integer ("maxResults", slice.maxResults)
                               .list ("names", slice.names)
                               .result();
        if (! read)
            return read.failedAs<VocabSpec>();
        // Likewise mandatory, so a slice with names still carries "entries": [].
        auto* entries = get (value, "entries").getArray();
        if (entries == nullptr)
            return broken<VocabSpec> (id + ".entries must be an array");
        for (const auto& e : *entries)
        {
            auto entry = parseEntry (e, id);
            if (! entry)
                return entry.failedAs<VocabSpec>();
            slice.entries.push_back (std::move (entry.get()));
        }
        // Together the two checks demand that exactly one list is filled: names ["a"] with entries
        // [] passes, both filled or both empty fails. They come after the entries are parsed, so a
        // broken entry is reported ahead of this rule.
        if (! slice.names.empty() && ! slice.entries.empty())
            return broken<VocabSpec> (id + " must have names or entries, not both");
        if (slice.names.empty() && slice.entries.empty())
            return broken<VocabSpec> (id + " has no names or entries");
        return slice;
    }

    Done parseDegreeScale (const Json& value, DegreeScaleSpec& scale, const std::string& context)
    {
        if (! isJsonObject (value))
            return broken (context + " must be an object");
        // All nine keys are mandatory. The scale is filled in place and may be left half read on a
        // failure, which is harmless because parseMethod then gives up the whole method.
        return Fields (value, context)
            .integer ("degreeArg", scale.degreeArg)
            .integer ("qualityArg", scale.qualityArg)
            .integer ("unison", scale.unison)
            .integer ("octave", scale.octave)
            .integer ("thirteenth", scale.thirteenth)
            .integers ("perfectResidues", scale.perfectResidues)
            .joined ("perfectQualities", scale.perfectQualities)
            .joined ("imperfectQualities", scale.imperfectQualities)
            .result();
    }

    // member = { name, ... } of an owner: sets owner and name, and gives the
    // context "owner.name" of its other keys.
    template <typename Spec>
    lang::Outcome<std::string> readOwnedMember (const Json& value, const std::string& ownerId, const char* memberWord, Spec& spec)
    {
        if (! isJsonObject (value))
            return broken<std::string> (ownerId + " " + memberWord + " must be an object");
        // The owner is the id of the record the member is listed under; it comes from the caller,
        // and an "owner" key in the member itself is not read.
        spec.owner = ownerId;
        // The type of named depends on Spec, so the template keyword is needed for failedAs<...>
        // to be parsed as a template call.
        if (const auto& named = Fields (value, ownerId).text ("name", spec.name, true).result(); ! named)
            return named.template failedAs<std::string>();
        return ownerId + "." + spec.name;
    }

    lang::Outcome<ScorePropertySpec> parseScoreProperty (const Json& value, const std::string& ownerId)
    {
        ScorePropertySpec p;
        const auto context = readOwnedMember (value, ownerId, "property", p);
        if (! context)
            return context.failedAs<ScorePropertySpec>();
        // Unit, note, vocab and group may be left out and then read as empty. The same rules hold
        // for untaught members, as parseUntaught uses this parser too.
        const auto& read = Fields (value, context.get())
                               .text ("type", p.type, true)
                               .flag ("writable", p.writable)
                               .flag ("collection", p.collection)
                               .text ("unit", p.unit, false)
                               .text ("description", p.description, true)
                               .text ("note", p.note, false)
                               .text ("vocab", p.vocab, false)
                               .text ("group", p.group, false)
                               .result();
        return filled (read, std::move (p));
    }

    lang::Outcome<ObjectPropertySpec> parseBagProperty (const Json& value, const std::string& ownerId)
    {
        ObjectPropertySpec p;
        const auto context = readOwnedMember (value, ownerId, "property", p);
        if (! context)
            return context.failedAs<ObjectPropertySpec>();
        std::string kindWord;
        if (const auto& read = Fields (value, context.get()).text ("kind", kindWord, true).result(); ! read)
            return read.failedAs<ObjectPropertySpec>();
        // The position of a word is cast to ObjectPropertyKind, so this order has to match the
        // order of the enumerators: "numberPercent" is found at 2 and becomes the kind with value
        // 2.
        static const char* const words[] = { "numberMm", "numberSpaces", "numberPercent", "booleanFlag", "enumChoice" };
        bool known = false;
        // The bound is the length of words; a word added there is not found until the bound grows
        // with it.
        for (int i = 0; i < 5; ++i)
            if (kindWord == words[i])
            {
                p.kind = (ObjectPropertyKind) i;
                known = true;
            }
        if (! known)
            return broken<ObjectPropertySpec> (context.get() + " unknown property kind \"" + kindWord + "\"");
        // The keys are the same for each kind: a booleanFlag property also has to give min, max
        // and a choices array, even if the array is empty.
        const auto& read = Fields (value, context.get())
                               .flag ("writable", p.writable)
                               .text ("userLabel", p.userLabel, true)
                               .text ("description", p.description, true)
                               .number ("min", p.min)
                               .number ("max", p.max)
                               .joined ("choices", p.choices)
                               .result();
        return filled (read, std::move (p));
    }

    lang::Outcome<ObjectMethodSpec> parseMethod (const Json& value, const std::string& ownerId)
    {
        ObjectMethodSpec m;
        const auto context = readOwnedMember (value, ownerId, "method", m);
        if (! context)
            return context.failedAs<ObjectMethodSpec>();
        Fields fields (value, context.get());
        // Returns, note, vocab and group may be absent; the other keys in this chain must be
        // there. The two keys tested with has() below leave the spec's own default in place when
        // absent.
        fields.integer ("minArgs", m.minArgs)
            .integer ("maxArgs", m.maxArgs)
            .text ("returns", m.returns, false)
            .flag ("returnsCollection", m.returnsCollection)
            .integer ("indexBase", m.indexBase)
            .text ("note", m.note, false)
            .text ("vocab", m.vocab, false)
            .text ("group", m.group, false)
            .flag ("opensDialog", m.opensDialog)
            .joined ("args", m.args);
        // Optional: a method the document does not clear counts as a change.
        if (has (value, "changesScore"))
            fields.flag ("changesScore", m.changesScore);
        // Optional: the argument its vocabulary's values go to.
        if (has (value, "vocabArg"))
            fields.integer ("vocabArg", m.vocabArg);
        // Tested before the degree scale is looked at, so a broken plain key is reported ahead of
        // anything inside the scale.
        if (! fields.result())
            return fields.result().failedAs<ObjectMethodSpec>();
        // Presence alone decides: "degreeScale": null counts as having one and then fails as not
        // an object. To declare a method without a scale, leave the key out.
        if (has (value, "degreeScale"))
        {
            m.hasDegreeScale = true;
            if (const auto scale = parseDegreeScale (get (value, "degreeScale"), m.degreeScale, context.get() + ".degreeScale"); ! scale)
                return scale.failedAs<ObjectMethodSpec>();
        }
        return m;
    }

    // The properties and methods of one owner, each read by its own parser
    // and kept in its own table.
    template <typename Property>
    Done parseMembers (const Json& value, const std::string& ownerId, const std::string& notArrays,
                       lang::Outcome<Property> (*parseProperty) (const Json&, const std::string&),
                       std::vector<Property>& properties, std::vector<ObjectMethodSpec>& methods)
    {
        // Both lists are fetched and checked before a row is read, so an owner lacking one of them
        // adds nothing. Empty arrays are fine: an owner may have only properties, only methods or
        // neither.
        auto* propertyRows = get (value, "properties").getArray();
        auto* methodRows = get (value, "methods").getArray();
        if (propertyRows == nullptr || methodRows == nullptr)
            return broken (notArrays);
        for (const auto& p : *propertyRows)
        {
            auto spec = parseProperty (p, ownerId);
            if (! spec)
                return spec.template failedAs<bool>();
            // Rows go straight into the shared tables, so a failure in a later row leaves the
            // earlier ones behind. The caller has to pass the failure on so that the tables are
            // discarded as a whole.
            properties.push_back (std::move (spec.get()));
        }
        for (const auto& m : *methodRows)
        {
            auto spec = parseMethod (m, ownerId);
            if (! spec)
                return spec.failedAs<bool>();
            methods.push_back (std::move (spec.get()));
        }
        return true;
    }

    // object kind = { id, kind, extends?, parent?, description, useExisting?, iterableYield?,
    //                 walk?, countProp?, nthMethod?, indexBase?, groups, properties, methods }
    Done parseCatalogObject (const Json& value, CatalogTables& tables)
    {
        if (! isJsonObject (value))
            return broken ("catalog object must be an object");
        ObjectKindSpec kind;
        if (const auto& named = Fields (value, "object").text ("id", kind.id, true).result(); ! named)
            return named;
        const auto& id = kind.id;
        std::string kindWord;
        // Read ahead of the other keys because it later selects the property parser and the table.
        if (const auto& read = Fields (value, id).text ("kind", kindWord, true).result(); ! read)
            return read;
        if (kindWord != "propertyBag" && kindWord != "scoreObject")
            return broken (id + " kind must be propertyBag or scoreObject");
        kind.isScoreObject = kindWord == "scoreObject";
        Fields fields (value, id);
        fields.text ("extends", kind.extends, false)
            .text ("parent", kind.parent, false)
            .text ("description", kind.description, true)
            .text ("useExisting", kind.useExisting, false)
            .text ("iterableYield", kind.iterableYield, false)
            .text ("walk", kind.walk, false)
            .text ("countProp", kind.countProp, false)
            .text ("nthMethod", kind.nthMethod, false);
        // The key is optional and an object without it counts from 0; the base is set here so that
        // this does not depend on the struct's default.
        kind.indexBase = 0;
        if (has (value, "indexBase"))
            fields.integer ("indexBase", kind.indexBase);
        // Has to come before the walk rules: after a failed key the later texts are still empty,
        // and the rules would then blame a missing countProp or nthMethod.
        if (! fields.result())
            return fields.result();

        const auto& walk = kind.walk;
        // Both of these walks need a countProp, and nth needs an nthMethod as well. An object with
        // walk "nth", a countProp and no nthMethod stops at "walk nth requires nthMethod". An
        // empty walk matches none of the rules and passes.
        const bool counted = walk == "nth" || walk == "bracket";
        if (! walk.empty() && walk != "forOf" && ! counted)
            return broken (id + " walk must be forOf, nth, or bracket");
        if (counted && kind.countProp.empty())
            return broken (id + " walk " + walk + " requires countProp");
        if (walk == "nth" && kind.nthMethod.empty())
            return broken (id + " walk nth requires nthMethod");
        if (walk == "forOf" && kind.iterableYield.empty())
            return broken (id + " walk forOf requires iterableYield");
        if (counted && kind.iterableYield.empty())
            return broken (id + " walk " + walk + " requires iterableYield");

        // Continues the same chain after the walk rules, so a broken walk is reported ahead of
        // broken groups. The key itself is mandatory.
        if (const auto& read = fields.list ("groups", kind.groups).result(); ! read)
            return read;
        const auto notArrays = id + " properties and methods must be arrays";
        // The kind decides both the parser and the property table, while the methods of both kinds
        // share one table. Each row carries its owner's id, which is what tells them apart there.
        const auto members = kind.isScoreObject ? parseMembers (value, id, notArrays, parseScoreProperty, tables.scoreProperties, tables.methods)
                                                : parseMembers (value, id, notArrays, parseBagProperty, tables.bagProperties, tables.methods);
        // The kind is added only once its members have been read. id refers to kind.id, so it must
        // not be used after this move.
        if (members)
            tables.kinds.push_back (std::move (kind));
        return members;
    }

    lang::Outcome<SibeliusCommandSpec> parseCommand (const Json& value)
    {
        if (! isJsonObject (value))
            return broken<SibeliusCommandSpec> ("catalog command must be an object");
        SibeliusCommandSpec command;
        if (const auto& named = Fields (value, "command").text ("id", command.id, true).result(); ! named)
            return named.failedAs<SibeliusCommandSpec>();
        // All keys of a command are mandatory; a command that opens no dialog has to say so with
        // false.
        const auto& read = Fields (value, command.id)
                               .text ("description", command.description, true)
                               .flag ("needsSelection", command.needsSelection)
                               .flag ("opensDialog", command.opensDialog)
                               .result();
        return filled (read, std::move (command));
    }

    // card = { id, body, triggers (one or more), uses (one or more) }
    lang::Outcome<TechniqueCardSpec> parseTechnique (const Json& value)
    {
        if (! isJsonObject (value))
            return broken<TechniqueCardSpec> ("catalog technique must be an object");
        TechniqueCardSpec card;
        if (const auto& named = Fields (value, "technique").text ("id", card.id, true).result(); ! named)
            return named.failedAs<TechniqueCardSpec>();
        // Also reads the cards of the "concepts" section, so messages say technique there too; the
        // place, such as "concepts[2]", tells which section is meant. list() accepts an empty
        // array, hence the extra rule.
        const auto& read = Fields (value, card.id)
                               .text ("body", card.body, true)
                               .list ("triggers", card.triggers)
                               .list ("uses", card.uses)
                               .require ([&]
                                         { return ! card.triggers.empty() && ! card.uses.empty(); },
                                         card.id + " needs triggers and uses")
                               .result();
        return filled (read, std::move (card));
    }

    Done parseStringInterface (const Json& value, CatalogTables& tables)
    {
        if (! isJsonObject (value))
            return broken ("catalog.stringInterface must be an object");
        // This section is mandatory: when it is absent the caller passes a void var, which the
        // object check above refuses.
        if (const auto& read = Fields (value, "stringInterface")
                                   .text ("text", tables.stringText, true)
                                   .text ("supported", tables.stringSupported, true)
                                   .result();
            ! read)
            return read;
        auto* properties = get (value, "properties").getArray();
        if (properties == nullptr || properties->isEmpty())
            return broken ("stringInterface.properties must be a non-empty array");
        for (const auto& p : *properties)
        {
            ScorePropertySpec spec;
            const auto context = readOwnedMember (p, "stringInterface", "property", spec);
            if (! context)
                return context.failedAs<bool>();
            // Only name, type and writable are read here; the other fields of the spec, such as
            // its description, keep their defaults.
            if (const auto& read = Fields (p, context.get()).text ("type", spec.type, true).flag ("writable", spec.writable).result(); ! read)
                return read;
            // readOwnedMember set the owner to "stringInterface", which suits the messages. In the
            // tables these members belong to "string", so the owner is replaced before the row is
            // stored.
            spec.owner = "string";
            tables.stringProperties.push_back (std::move (spec));
        }
        auto* methods = get (value, "methods").getArray();
        if (methods == nullptr || methods->isEmpty())
            return broken ("stringInterface.methods must be a non-empty array");
        for (const auto& m : *methods)
        {
            ObjectMethodSpec spec;
            const auto context = readOwnedMember (m, "stringInterface", "method", spec);
            if (! context)
                return context.failedAs<bool>();
            spec.owner = "string";
            // Stricter than parseMethod in one point: returns must be given and hold some text.
            if (const auto& read = Fields (m, context.get())
                                       .integer ("minArgs", spec.minArgs)
                                       .integer ("maxArgs", spec.maxArgs)
                                       .text ("returns", spec.returns, true)
                                       .flag ("returnsCollection", spec.returnsCollection)
                                       .joined ("args", spec.args)
                                       .result();
                ! read)
                return read;
            tables.stringMethods.push_back (std::move (spec));
        }
        return true;
    }

    // refused member = { owner, name, rule }; refused command = { id, rule }.
    // Both lists are optional: a document without them refuses by "unknown".
    Done parseRefusals (const Json& root, CatalogTables& tables)
    {
        for (const auto* section : { "refusedMembers", "refusedCommands" })
        {
            if (! has (root, section))
                continue;
            auto* rows = get (root, section).getArray();
            if (rows == nullptr)
                return within (broken (std::string ("catalog.") + section + " must be an array"), section);
            // section is a char pointer, so one side has to be a std::string for the characters to
            // be compared and not the addresses.
            const bool members = section == std::string ("refusedMembers");
            for (int i = 0; i < rows->size(); ++i)
            {
                const auto& row = rows->getReference (i);
                const auto where = section + ("[" + std::to_string (i) + "]");
                if (! isJsonObject (row))
                    return within (broken (std::string ("catalog ") + section + " entry must be an object"), where);
                // One struct serves both lists. For a command the id goes into name and the owner
                // is not set.
                RefusedMemberSpec refused;
                Fields named (row, section);
                if (members)
                    named.text ("owner", refused.owner, true).text ("name", refused.name, true);
                else
                    named.text ("id", refused.name, true);
                if (! named.result())
                    return within (named.result(), where);
                // Read in a second chain so that the message can contain the name just read: a
                // member "x" without a rule gives "refusedMembers.x is missing rule".
                if (const auto& read = Fields (row, section + ("." + refused.name)).text ("rule", refused.rule, true).result(); ! read)
                    return within (read, where);
                (members ? tables.refusedMembers : tables.refusedCommands).push_back (std::move (refused));
            }
        }
        return true;
    }

    // untaughtMembers = [ { owner, properties, methods } ], optional: members
    // of a kind that no description shows.
    Done parseUntaught (const Json& root, CatalogTables& tables)
    {
        if (! has (root, "untaughtMembers"))
            return true;
        auto* kinds = get (root, "untaughtMembers").getArray();
        if (kinds == nullptr)
            return within (broken ("catalog.untaughtMembers must be an array"), "untaughtMembers");
        for (int i = 0; i < kinds->size(); ++i)
        {
            const auto& kind = kinds->getReference (i);
            const auto where = "untaughtMembers[" + std::to_string (i) + "]";
            std::string owner;
            if (! isJsonObject (kind))
                return within (broken ("catalog untaughtMembers entry must be an object"), where);
            if (const auto& read = Fields (kind, "untaughtMembers").text ("owner", owner, true).result(); ! read)
                return within (read, where);
            // Each entry needs both arrays, and its rows follow the full rules for score
            // properties and methods, description included. They go into tables of their own, so
            // they never mix with the members that parseCatalogObject stores.
            const auto members = parseMembers (kind, owner, owner + " untaught properties and methods must be arrays",
                                               parseScoreProperty, tables.untaughtProperties, tables.untaughtMethods);
            if (! members)
                return within (members, where);
        }
        return true;
    }

    // Each entry of a section read in turn by `read`, a failure placed in the
    // entry it broke in ("vocabs[3]").
    template <typename Spec>
    Done parseEntries (const juce::Array<Json>& rows, const char* section, std::vector<Spec>& into,
                       const std::function<lang::Outcome<Spec> (const Json&)>& read)
    {
        for (int i = 0; i < rows.size(); ++i)
        {
            auto spec = read (rows.getReference (i));
            // The index counts from 0, so "commands[0]" is the first command. Entries before it
            // are already in the table, which the caller gives up on a failure.
            if (! spec)
                return within (spec.template failedAs<bool>(), section + ("[" + std::to_string (i) + "]"));
            into.push_back (std::move (spec.get()));
        }
        return true;
    }

    // Everything after the three leading texts: a failure here empties the
    // tables, its diagnostic placed in the section and entry the rule broke
    // in ("vocabs[3]").
    Done parseBody (const Json& root, CatalogTables& tables)
    {
        // Mandatory, though it may be an empty array: an absent key fails with
        // "catalog.intervalTypes must be an array".
        auto intervals = joinStrings (get (root, "intervalTypes"), "catalog.intervalTypes");
        if (! intervals)
            return within (intervals.failedAs<bool>(), "intervalTypes");
        tables.intervalTypes = intervals.get();

        // The first item is the word used in messages about a single record, the second the table
        // its slices go to.
        const std::pair<const char*, std::vector<VocabSpec>*> sliceLists[] = { { "vocab", &tables.vocabs },
                                                                               { "knowledge", &tables.knowledge } };
        for (auto [word, list] : sliceLists)
        {
            // The key in the document is plural for vocab only, so it can't simply be the record
            // word.
            const auto* section = word == std::string ("vocab") ? "vocabs" : "knowledge";
            auto* slices = get (root, section).getArray();
            // Only the array itself is required; either section may be empty, unlike objects,
            // commands and the card sections below.
            if (slices == nullptr)
                return within (broken (std::string ("teaching catalog has no ") + section), section);
            const std::string recordWord = word;
            if (auto read = parseEntries<VocabSpec> (*slices, section, *list, [&recordWord] (const Json& v)
                                                     { return parseVocab (v, recordWord); });
                ! read)
                return read;
        }

        auto* objects = get (root, "objects").getArray();
        if (objects == nullptr || objects->isEmpty())
            return within (broken ("teaching catalog has no objects"), "objects");
        // Not done through parseEntries, which expects one spec per row: an object fills the kind,
        // property and method tables at once, so it writes to the tables itself and its failure is
        // placed here.
        for (int i = 0; i < objects->size(); ++i)
            if (auto read = parseCatalogObject (objects->getReference (i), tables); ! read)
                return within (read, "objects[" + std::to_string (i) + "]");

        auto* commands = get (root, "commands").getArray();
        if (commands == nullptr || commands->isEmpty())
            return within (broken ("teaching catalog has no commands"), "commands");
        if (auto read = parseEntries<SibeliusCommandSpec> (*commands, "commands", tables.commands, parseCommand); ! read)
            return read;

        const std::pair<const char*, std::vector<TechniqueCardSpec>*> cardLists[] = { { "techniques", &tables.techniques },
                                                                                      { "concepts", &tables.concepts } };
        for (auto [key, list] : cardLists)
        {
            // Here the section key also serves as the word in the message and as the place, so one
            // string is enough.
            auto* cards = get (root, key).getArray();
            if (cards == nullptr || cards->isEmpty())
                return within (broken (std::string ("teaching catalog has no ") + key), key);
            if (auto read = parseEntries<TechniqueCardSpec> (*cards, key, *list, parseTechnique); ! read)
                return read;
        }

        if (auto read = parseStringInterface (get (root, "stringInterface"), tables); ! read)
            return within (read, "stringInterface");
        // This and parseUntaught place their own failures down to the entry, so the result is
        // returned as it is; wrapping it in within() again would lose the index.
        if (auto read = parseRefusals (root, tables); ! read)
            return read;
        return parseUntaught (root, tables);
    }
} // namespace

// Splits at commas, trims each piece and drops the empty ones. " a, ,b" has commas at 2 and 4,
// giving the pieces " a", " " and "b", and returns "a" and "b". Order and duplicates are kept.
std::vector<std::string> tokensOf (std::string_view text)
{
    std::vector<std::string> out;
    size_t start = 0;
    // The comparison includes the end, so an empty text or one that ends in a comma takes one more
    // round with an empty piece, which is then dropped.
    while (start <= text.size())
    {
        auto comma = text.find (',', start);
        if (comma == std::string_view::npos)
            comma = text.size();
        // Built from a start and an end pointer because a string_view piece has no terminator.
        // Cutting at bytes can't split a character, since a comma byte never occurs inside a UTF-8
        // multi-byte sequence.
        auto piece = juce::String (juce::CharPointer_UTF8 (text.data() + start), juce::CharPointer_UTF8 (text.data() + comma)).trim();
        if (piece.isNotEmpty())
            out.push_back (piece.toStdString());
        // For the last piece comma equals the size, so start moves one past it and the loop ends.
        start = comma + 1;
    }
    return out;
}

lang::Outcome<CatalogTables> parseTeachingCatalog (std::string_view utf8Text)
{
    using Read = lang::Outcome<CatalogTables>;
    const auto placed = [] (const Done& read, const char* where)
    { return within (read, where).failedAs<CatalogTables>(); };

    // Checked before decoding because String::fromUTF8 expects valid input.
    const bool validUtf8 = juce::CharPointer_UTF8::isValidString (utf8Text.data(), (int) utf8Text.size());
    // Invalid UTF-8, a failed parse and a root that is no object, such as a top-level array, all
    // end in the one message below. Its place is empty, as no section has been reached yet.
    const auto root = validUtf8 ? text::parseOutsideJson (juce::String::fromUTF8 (utf8Text.data(), (int) utf8Text.size())).valueOr ({}) : juce::var();
    if (! validUtf8 || ! isJsonObject (root))
        return placed (broken ("teaching catalog JSON did not parse"), "");

    // The format comes before everything else, as the rules below describe the layout of format 1
    // only. A document that gives 2 is refused for its format and not for some key that differs.
    int format = 0;
    if (const auto& read = Fields (root, "catalog").integer ("format", format).result(); ! read)
        return placed (read, "format");
    if (format != 1)
        return placed (broken ("teaching catalog format is not 1"), "format");

    CatalogTables tables;
    // A failure here returns no tables at all, unlike one at helpersIndex.
    if (const auto& read = Fields (root, "catalog").text ("map", tables.map, true).result(); ! read)
        return placed (read, "map");
    // A failure at helpersIndex keeps the map already read.
    if (const auto& read = Fields (root, "catalog").text ("helpersIndex", tables.helpersIndex, true).result(); ! read)
        return Read (std::move (tables), within (read, "helpersIndex").getDiagnostics());

    // Gives back the failure alone; the tables filled so far, map and helpersIndex included, are
    // dropped with this scope.
    if (const auto read = parseBody (root, tables); ! read)
        return read.failedAs<CatalogTables>();
    return tables;
}

// An empty text means there was no diagnostic. A text does not mean that nothing was read: after a
// failure at helpersIndex the outcome carries the diagnostic and the tables with the map.
std::string loadErrorOf (const lang::Outcome<CatalogTables>& read)
{
    const auto& diagnostics = read.getDiagnostics();
    return diagnostics.empty() ? std::string() : diagnostics.front().message.toStdString();
}

lang::Outcome<CatalogTables> loadTeachingCatalog()
{
    // Counted before the read, so a load that fails counts too. Each call parses the text afresh;
    // nothing is cached here, so callers that need the tables repeatedly should keep them.
    ++loads;
    // The parser takes a view, so the text has to live until it returns. The tables hold strings
    // of their own and don't depend on it afterwards.
    const auto text = resources::loadText (kTeachingCatalogResource);
    return parseTeachingCatalog (text);
}

// Counts calls of loadTeachingCatalog only; text given directly to parseTeachingCatalog is not
// included.
std::size_t teachingCatalogLoads() { return loads.load(); }
} // namespace cvt
