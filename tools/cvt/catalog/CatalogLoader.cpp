#include "tools/cvt/catalog/CatalogLoader.h"

#include "engine/text/OutsideText.h"
#include "resources/EmbeddedResources.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <climits>

namespace cvt
{
namespace
{
    using Json = juce::var;

    std::atomic<std::size_t> loads { 0 };

    std::string toStd (const juce::String& s) { return s.toStdString(); }

    bool has (const Json& object, const char* key)
    {
        auto* o = object.getDynamicObject();
        return o != nullptr && o->hasProperty (key);
    }

    Json get (const Json& object, const char* key)
    {
        auto* o = object.getDynamicObject();
        return o != nullptr ? o->getProperty (key) : Json();
    }

    // var::isObject() is also true for arrays; a record must be a JSON object.
    bool isJsonObject (const Json& v) { return v.getDynamicObject() != nullptr; }

    bool isInteger (const Json& v) { return v.isInt() || v.isInt64(); }

    bool fail (std::string& error, std::string message)
    {
        if (error.empty())
            error = std::move (message);
        return false;
    }

    // Integers land in 32 bits; one that does not fit is refused with the
    // integer message rather than wrapped into a different value.
    bool readInt (const Json& object, const char* key, int& out, std::string& error, const std::string& context)
    {
        auto v = get (object, key);
        if (! isInteger (v) || (v.isInt64() && ((juce::int64) v < INT_MIN || (juce::int64) v > INT_MAX)))
            return fail (error, context + "." + key + " must be an integer");
        out = (int) (juce::int64) v;
        return true;
    }

    bool readNumber (const Json& object, const char* key, double& out, std::string& error, const std::string& context)
    {
        auto v = get (object, key);
        if (! (isInteger (v) || v.isDouble()))
            return fail (error, context + "." + key + " must be a number");
        out = (double) v;
        return true;
    }

    bool readBool (const Json& object, const char* key, bool& out, std::string& error, const std::string& context)
    {
        auto v = get (object, key);
        if (! v.isBool())
            return fail (error, context + "." + key + " must be a boolean");
        out = (bool) v;
        return true;
    }

    bool readString (const Json& object, const char* key, std::string& out, std::string& error, const std::string& context, bool required)
    {
        if (! has (object, key))
        {
            out.clear();
            if (required)
                return fail (error, context + " is missing " + key);
            return true;
        }
        auto v = get (object, key);
        if (! v.isString())
            return fail (error, context + "." + key + " must be a string");
        out = toStd (v.toString());
        if (required && out.empty())
            return fail (error, context + "." + key + " is empty");
        return true;
    }

    // list = array whose elements all pass accepts, their texts joined with ","
    template <typename Accepts, typename ToText>
    std::string joinElements (const Json& value, std::string& error, const std::string& listContext, const char* elementWords, Accepts accepts, ToText toText)
    {
        auto* array = value.getArray();
        if (array == nullptr)
        {
            fail (error, listContext + " must be an array");
            return {};
        }
        std::string joined;
        for (int i = 0; i < array->size(); ++i)
        {
            const auto& element = array->getReference (i);
            if (! accepts (element))
            {
                fail (error, listContext + elementWords);
                return {};
            }
            if (i > 0)
                joined += ",";
            joined += toText (element);
        }
        return joined;
    }

    // string list = array of strings, held joined with ","
    std::string joinStrings (const Json& value, std::string& error, const std::string& listContext)
    {
        return joinElements (
            value, error, listContext, " must be strings", [] (const Json& v)
            { return v.isString(); },
            [] (const Json& v)
            { return toStd (v.toString()); });
    }

    // integer list = array of integers, held as decimal texts joined with ","
    std::string joinInts (const Json& value, std::string& error, const std::string& listContext)
    {
        return joinElements (value, error, listContext, " must be integers", isInteger, [] (const Json& v)
                             { return std::to_string ((juce::int64) v); });
    }

    bool readList (const Json& object, const char* key, std::vector<std::string>& out, std::string& error, const std::string& listContext)
    {
        std::string problem;
        auto joined = joinStrings (get (object, key), problem, listContext);
        if (! problem.empty())
            return fail (error, problem);
        out = tokensOf (joined);
        return true;
    }

    bool readJoined (const Json& object, const char* key, std::string& out, std::string& error, const std::string& listContext)
    {
        std::string problem;
        out = joinStrings (get (object, key), problem, listContext);
        return problem.empty() || fail (error, problem);
    }

    // entry = { name, (ids | value), aliases }
    bool parseEntry (const Json& value, const std::string& sliceId, VocabEntry& entry, std::string& error)
    {
        if (! isJsonObject (value))
            return fail (error, sliceId + " entry must be an object");
        if (! readString (value, "name", entry.name, error, sliceId, true))
            return false;
        const auto context = sliceId + "." + entry.name;
        // Only the presence of the key counts, whatever it holds.
        if (has (value, "ids") == has (value, "value"))
            return fail (error, context + " must have ids or value, not both");
        if (has (value, "ids"))
        {
            if (! readList (value, "ids", entry.ids, error, context + ".ids"))
                return false;
            if (entry.ids.empty())
                return fail (error, context + ".ids is empty");
        }
        else if (! readNumber (value, "value", entry.value, error, context))
            return false;
        return readList (value, "aliases", entry.aliases, error, context + ".aliases");
    }

    // slice = { id, description?, queryRequired, unit?, maxResults, names, entries }
    bool parseVocab (const Json& value, VocabSpec& slice, std::string& error, const std::string& recordWord)
    {
        if (! isJsonObject (value))
            return fail (error, "catalog " + recordWord + " must be an object");
        if (! readString (value, "id", slice.id, error, recordWord, true))
            return false;
        const auto& id = slice.id;
        if (! readString (value, "description", slice.description, error, id, false)
            || ! readBool (value, "queryRequired", slice.queryRequired, error, id)
            || ! readString (value, "unit", slice.unit, error, id, false)
            || ! readInt (value, "maxResults", slice.maxResults, error, id)
            || ! readList (value, "names", slice.names, error, id + ".names"))
            return false;
        auto* entries = get (value, "entries").getArray();
        if (entries == nullptr)
            return fail (error, id + ".entries must be an array");
        for (const auto& e : *entries)
        {
            VocabEntry entry;
            if (! parseEntry (e, id, entry, error))
                return false;
            slice.entries.push_back (std::move (entry));
        }
        if (! slice.names.empty() && ! slice.entries.empty())
            return fail (error, id + " must have names or entries, not both");
        if (slice.names.empty() && slice.entries.empty())
            return fail (error, id + " has no names or entries");
        return true;
    }

    bool parseDegreeScale (const Json& value, DegreeScaleSpec& scale, std::string& error, const std::string& context)
    {
        if (! isJsonObject (value))
            return fail (error, context + " must be an object");
        if (! readInt (value, "degreeArg", scale.degreeArg, error, context)
            || ! readInt (value, "qualityArg", scale.qualityArg, error, context)
            || ! readInt (value, "unison", scale.unison, error, context)
            || ! readInt (value, "octave", scale.octave, error, context)
            || ! readInt (value, "thirteenth", scale.thirteenth, error, context))
            return false;
        std::string problem;
        scale.perfectResidues = joinInts (get (value, "perfectResidues"), problem, context + ".perfectResidues");
        if (! problem.empty())
            return fail (error, problem);
        return readJoined (value, "perfectQualities", scale.perfectQualities, error, context + ".perfectQualities")
               && readJoined (value, "imperfectQualities", scale.imperfectQualities, error, context + ".imperfectQualities");
    }

    // member = { name, ... } of an owner: sets owner and name, and the context
    // "owner.name" of its other keys.
    template <typename Spec>
    bool readOwnedMember (const Json& value, const std::string& ownerId, const char* memberWord, Spec& spec, std::string& context, std::string& error)
    {
        if (! isJsonObject (value))
            return fail (error, ownerId + " " + memberWord + " must be an object");
        spec.owner = ownerId;
        if (! readString (value, "name", spec.name, error, ownerId, true))
            return false;
        context = ownerId + "." + spec.name;
        return true;
    }

    bool parseScoreProperty (const Json& value, const std::string& ownerId, ScorePropertySpec& p, std::string& error)
    {
        std::string context;
        if (! readOwnedMember (value, ownerId, "property", p, context, error))
            return false;
        return readString (value, "type", p.type, error, context, true)
               && readBool (value, "writable", p.writable, error, context)
               && readBool (value, "collection", p.collection, error, context)
               && readString (value, "unit", p.unit, error, context, false)
               && readString (value, "description", p.description, error, context, true)
               && readString (value, "note", p.note, error, context, false)
               && readString (value, "vocab", p.vocab, error, context, false)
               && readString (value, "group", p.group, error, context, false);
    }

    bool parseBagProperty (const Json& value, const std::string& ownerId, ObjectPropertySpec& p, std::string& error)
    {
        std::string context;
        if (! readOwnedMember (value, ownerId, "property", p, context, error))
            return false;
        std::string kindWord;
        if (! readString (value, "kind", kindWord, error, context, true))
            return false;
        static const char* const words[] = { "numberMm", "numberSpaces", "numberPercent", "booleanFlag", "enumChoice" };
        bool known = false;
        for (int i = 0; i < 5; ++i)
            if (kindWord == words[i])
            {
                p.kind = (ObjectPropertyKind) i;
                known = true;
            }
        if (! known)
            return fail (error, context + " unknown property kind \"" + kindWord + "\"");
        return readBool (value, "writable", p.writable, error, context)
               && readString (value, "userLabel", p.userLabel, error, context, true)
               && readString (value, "description", p.description, error, context, true)
               && readNumber (value, "min", p.min, error, context)
               && readNumber (value, "max", p.max, error, context)
               && readJoined (value, "choices", p.choices, error, context + ".choices");
    }

    bool parseMethod (const Json& value, const std::string& ownerId, ObjectMethodSpec& m, std::string& error)
    {
        std::string context;
        if (! readOwnedMember (value, ownerId, "method", m, context, error))
            return false;
        if (! (readInt (value, "minArgs", m.minArgs, error, context)
               && readInt (value, "maxArgs", m.maxArgs, error, context)
               && readString (value, "returns", m.returns, error, context, false)
               && readBool (value, "returnsCollection", m.returnsCollection, error, context)
               && readInt (value, "indexBase", m.indexBase, error, context)
               && readString (value, "note", m.note, error, context, false)
               && readString (value, "vocab", m.vocab, error, context, false)
               && readString (value, "group", m.group, error, context, false)
               && readBool (value, "opensDialog", m.opensDialog, error, context)
               && readJoined (value, "args", m.args, error, context + ".args")))
            return false;
        // Optional: a method the document does not clear counts as a change.
        if (has (value, "changesScore") && ! readBool (value, "changesScore", m.changesScore, error, context))
            return false;
        if (has (value, "degreeScale"))
        {
            m.hasDegreeScale = true;
            return parseDegreeScale (get (value, "degreeScale"), m.degreeScale, error, context + ".degreeScale");
        }
        return true;
    }

    // object kind = { id, kind, extends?, parent?, description, useExisting?, iterableYield?,
    //                 walk?, countProp?, nthMethod?, indexBase?, groups, properties, methods }
    bool parseCatalogObject (const Json& value, CatalogTables& tables, std::string& error)
    {
        if (! isJsonObject (value))
            return fail (error, "catalog object must be an object");
        ObjectKindSpec kind;
        if (! readString (value, "id", kind.id, error, "object", true))
            return false;
        const auto& id = kind.id;
        std::string kindWord;
        if (! readString (value, "kind", kindWord, error, id, true))
            return false;
        if (kindWord != "propertyBag" && kindWord != "scoreObject")
            return fail (error, id + " kind must be propertyBag or scoreObject");
        kind.isScoreObject = kindWord == "scoreObject";
        if (! (readString (value, "extends", kind.extends, error, id, false)
               && readString (value, "parent", kind.parent, error, id, false)
               && readString (value, "description", kind.description, error, id, true)
               && readString (value, "useExisting", kind.useExisting, error, id, false)
               && readString (value, "iterableYield", kind.iterableYield, error, id, false)
               && readString (value, "walk", kind.walk, error, id, false)
               && readString (value, "countProp", kind.countProp, error, id, false)
               && readString (value, "nthMethod", kind.nthMethod, error, id, false)))
            return false;
        kind.indexBase = 0;
        if (has (value, "indexBase") && ! readInt (value, "indexBase", kind.indexBase, error, id))
            return false;

        const auto& walk = kind.walk;
        const bool counted = walk == "nth" || walk == "bracket";
        if (! walk.empty() && walk != "forOf" && ! counted)
            return fail (error, id + " walk must be forOf, nth, or bracket");
        if (counted && kind.countProp.empty())
            return fail (error, id + " walk " + walk + " requires countProp");
        if (walk == "nth" && kind.nthMethod.empty())
            return fail (error, id + " walk nth requires nthMethod");
        if (walk == "forOf" && kind.iterableYield.empty())
            return fail (error, id + " walk forOf requires iterableYield");
        if (counted && kind.iterableYield.empty())
            return fail (error, id + " walk " + walk + " requires iterableYield");

        if (! readList (value, "groups", kind.groups, error, id + ".groups"))
            return false;
        auto* properties = get (value, "properties").getArray();
        auto* methods = get (value, "methods").getArray();
        if (properties == nullptr || methods == nullptr)
            return fail (error, id + " properties and methods must be arrays");

        tables.kinds.push_back (kind);
        for (const auto& p : *properties)
        {
            if (kind.isScoreObject)
            {
                ScorePropertySpec spec;
                if (! parseScoreProperty (p, id, spec, error))
                    return false;
                tables.scoreProperties.push_back (std::move (spec));
            }
            else
            {
                ObjectPropertySpec spec;
                if (! parseBagProperty (p, id, spec, error))
                    return false;
                tables.bagProperties.push_back (std::move (spec));
            }
        }
        for (const auto& m : *methods)
        {
            ObjectMethodSpec spec;
            if (! parseMethod (m, id, spec, error))
                return false;
            tables.methods.push_back (std::move (spec));
        }
        return true;
    }

    bool parseCommand (const Json& value, SibeliusCommandSpec& command, std::string& error)
    {
        if (! isJsonObject (value))
            return fail (error, "catalog command must be an object");
        return readString (value, "id", command.id, error, "command", true)
               && readString (value, "description", command.description, error, command.id, true)
               && readBool (value, "needsSelection", command.needsSelection, error, command.id)
               && readBool (value, "opensDialog", command.opensDialog, error, command.id);
    }

    // card = { id, body, triggers (one or more), uses (one or more) }
    bool parseTechnique (const Json& value, TechniqueCardSpec& card, std::string& error)
    {
        if (! isJsonObject (value))
            return fail (error, "catalog technique must be an object");
        if (! (readString (value, "id", card.id, error, "technique", true)
               && readString (value, "body", card.body, error, card.id, true)
               && readList (value, "triggers", card.triggers, error, card.id + ".triggers")
               && readList (value, "uses", card.uses, error, card.id + ".uses")))
            return false;
        if (card.triggers.empty() || card.uses.empty())
            return fail (error, card.id + " needs triggers and uses");
        return true;
    }

    bool parseStringInterface (const Json& value, CatalogTables& tables, std::string& error)
    {
        if (! isJsonObject (value))
            return fail (error, "catalog.stringInterface must be an object");
        if (! (readString (value, "text", tables.stringText, error, "stringInterface", true)
               && readString (value, "supported", tables.stringSupported, error, "stringInterface", true)))
            return false;
        auto* properties = get (value, "properties").getArray();
        if (properties == nullptr || properties->isEmpty())
            return fail (error, "stringInterface.properties must be a non-empty array");
        for (const auto& p : *properties)
        {
            ScorePropertySpec spec;
            std::string context;
            if (! (readOwnedMember (p, "stringInterface", "property", spec, context, error)
                   && readString (p, "type", spec.type, error, context, true)
                   && readBool (p, "writable", spec.writable, error, context)))
                return false;
            spec.owner = "string";
            tables.stringProperties.push_back (std::move (spec));
        }
        auto* methods = get (value, "methods").getArray();
        if (methods == nullptr || methods->isEmpty())
            return fail (error, "stringInterface.methods must be a non-empty array");
        for (const auto& m : *methods)
        {
            ObjectMethodSpec spec;
            std::string context;
            if (! readOwnedMember (m, "stringInterface", "method", spec, context, error))
                return false;
            spec.owner = "string";
            if (! (readInt (m, "minArgs", spec.minArgs, error, context)
                   && readInt (m, "maxArgs", spec.maxArgs, error, context)
                   && readString (m, "returns", spec.returns, error, context, true)
                   && readBool (m, "returnsCollection", spec.returnsCollection, error, context)
                   && readJoined (m, "args", spec.args, error, context + ".args")))
                return false;
            tables.stringMethods.push_back (std::move (spec));
        }
        return true;
    }

    // refused member = { owner, name, rule }; refused command = { id, rule }.
    // Both lists are optional: a document without them refuses by "unknown".
    bool parseRefusals (const Json& root, CatalogTables& tables, std::string& error, std::string& where)
    {
        for (const auto* section : { "refusedMembers", "refusedCommands" })
        {
            where = section;
            if (! has (root, section))
                continue;
            auto* rows = get (root, section).getArray();
            if (rows == nullptr)
                return fail (error, std::string ("catalog.") + section + " must be an array");
            const bool members = section == std::string ("refusedMembers");
            for (int i = 0; i < rows->size(); ++i)
            {
                const auto& row = rows->getReference (i);
                where = section + ("[" + std::to_string (i) + "]");
                if (! isJsonObject (row))
                    return fail (error, std::string ("catalog ") + section + " entry must be an object");
                RefusedMemberSpec refused;
                if (members ? ! (readString (row, "owner", refused.owner, error, section, true) && readString (row, "name", refused.name, error, section, true))
                            : ! readString (row, "id", refused.name, error, section, true))
                    return false;
                if (! readString (row, "rule", refused.rule, error, section + ("." + refused.name), true))
                    return false;
                (members ? tables.refusedMembers : tables.refusedCommands).push_back (std::move (refused));
            }
        }
        return true;
    }

    // untaughtMembers = [ { owner, properties, methods } ], optional: members
    // of a kind that no description shows.
    bool parseUntaught (const Json& root, CatalogTables& tables, std::string& error, std::string& where)
    {
        where = "untaughtMembers";
        if (! has (root, "untaughtMembers"))
            return true;
        auto* kinds = get (root, "untaughtMembers").getArray();
        if (kinds == nullptr)
            return fail (error, "catalog.untaughtMembers must be an array");
        for (int i = 0; i < kinds->size(); ++i)
        {
            const auto& kind = kinds->getReference (i);
            where = "untaughtMembers[" + std::to_string (i) + "]";
            std::string owner;
            if (! isJsonObject (kind))
                return fail (error, "catalog untaughtMembers entry must be an object");
            if (! readString (kind, "owner", owner, error, "untaughtMembers", true))
                return false;
            auto* properties = get (kind, "properties").getArray();
            auto* methods = get (kind, "methods").getArray();
            if (properties == nullptr || methods == nullptr)
                return fail (error, owner + " untaught properties and methods must be arrays");
            for (const auto& p : *properties)
            {
                ScorePropertySpec spec;
                if (! parseScoreProperty (p, owner, spec, error))
                    return false;
                tables.untaughtProperties.push_back (std::move (spec));
            }
            for (const auto& m : *methods)
            {
                ObjectMethodSpec spec;
                if (! parseMethod (m, owner, spec, error))
                    return false;
                tables.untaughtMethods.push_back (std::move (spec));
            }
        }
        return true;
    }

    // Everything after the three leading texts: a failure here empties the
    // tables. `where` follows the section and entry being read, so that on a
    // failure it names the one the rule broke in ("vocabs[3]").
    bool parseBody (const Json& root, CatalogTables& tables, std::string& error, std::string& where)
    {
        const auto entry = [&where] (const char* section, int index)
        { where = section + ("[" + std::to_string (index) + "]"); };
        std::string problem;
        where = "intervalTypes";
        tables.intervalTypes = joinStrings (get (root, "intervalTypes"), problem, "catalog.intervalTypes");
        if (! problem.empty())
            return fail (error, problem);

        const std::pair<const char*, std::vector<VocabSpec>*> sliceLists[] = { { "vocab", &tables.vocabs },
                                                                               { "knowledge", &tables.knowledge } };
        for (auto [word, list] : sliceLists)
        {
            const auto* section = word == std::string ("vocab") ? "vocabs" : "knowledge";
            where = section;
            auto* slices = get (root, section).getArray();
            if (slices == nullptr)
                return fail (error, std::string ("teaching catalog has no ") + section);
            for (int i = 0; i < slices->size(); ++i)
            {
                entry (section, i);
                VocabSpec slice;
                if (! parseVocab (slices->getReference (i), slice, error, word))
                    return false;
                list->push_back (std::move (slice));
            }
        }

        where = "objects";
        auto* objects = get (root, "objects").getArray();
        if (objects == nullptr || objects->isEmpty())
            return fail (error, "teaching catalog has no objects");
        for (int i = 0; i < objects->size(); ++i)
        {
            entry ("objects", i);
            if (! parseCatalogObject (objects->getReference (i), tables, error))
                return false;
        }

        where = "commands";
        auto* commands = get (root, "commands").getArray();
        if (commands == nullptr || commands->isEmpty())
            return fail (error, "teaching catalog has no commands");
        for (int i = 0; i < commands->size(); ++i)
        {
            entry ("commands", i);
            SibeliusCommandSpec command;
            if (! parseCommand (commands->getReference (i), command, error))
                return false;
            tables.commands.push_back (std::move (command));
        }

        const std::pair<const char*, std::vector<TechniqueCardSpec>*> cardLists[] = { { "techniques", &tables.techniques },
                                                                                      { "concepts", &tables.concepts } };
        for (auto [key, list] : cardLists)
        {
            where = key;
            auto* cards = get (root, key).getArray();
            if (cards == nullptr || cards->isEmpty())
                return fail (error, std::string ("teaching catalog has no ") + key);
            for (int i = 0; i < cards->size(); ++i)
            {
                entry (key, i);
                TechniqueCardSpec card;
                if (! parseTechnique (cards->getReference (i), card, error))
                    return false;
                list->push_back (std::move (card));
            }
        }

        where = "stringInterface";
        if (! parseStringInterface (get (root, "stringInterface"), tables, error))
            return false;
        return parseRefusals (root, tables, error, where) && parseUntaught (root, tables, error, where);
    }
} // namespace

std::vector<std::string> tokensOf (std::string_view text)
{
    std::vector<std::string> out;
    size_t start = 0;
    while (start <= text.size())
    {
        auto comma = text.find (',', start);
        if (comma == std::string_view::npos)
            comma = text.size();
        auto piece = juce::String (juce::CharPointer_UTF8 (text.data() + start), juce::CharPointer_UTF8 (text.data() + comma)).trim();
        if (piece.isNotEmpty())
            out.push_back (piece.toStdString());
        start = comma + 1;
    }
    return out;
}

lang::Outcome<CatalogTables> parseTeachingCatalog (std::string_view utf8Text)
{
    using Read = lang::Outcome<CatalogTables>;
    const auto broken = [] (const std::string& message, const char* where)
    {
        auto diagnostic = lang::Diagnostic::of (juce::String::fromUTF8 (message.c_str()));
        diagnostic.object = where;
        return diagnostic;
    };

    const bool validUtf8 = juce::CharPointer_UTF8::isValidString (utf8Text.data(), (int) utf8Text.size());
    const auto root = validUtf8 ? text::parseOutsideJson (juce::String::fromUTF8 (utf8Text.data(), (int) utf8Text.size())).valueOr ({}) : juce::var();
    if (! validUtf8 || ! isJsonObject (root))
        return Read::failure (broken ("teaching catalog JSON did not parse", ""));

    std::string error;
    int format = 0;
    if (! readInt (root, "format", format, error, "catalog"))
        return Read::failure (broken (error, "format"));
    if (format != 1)
        return Read::failure (broken ("teaching catalog format is not 1", "format"));

    CatalogTables tables;
    if (! readString (root, "map", tables.map, error, "catalog", true))
        return Read::failure (broken (error, "map"));
    // A failure at helpersIndex keeps the map already read.
    if (! readString (root, "helpersIndex", tables.helpersIndex, error, "catalog", true))
        return Read (std::move (tables), { broken (error, "helpersIndex") });

    std::string where;
    if (! parseBody (root, tables, error, where))
        return Read::failure (broken (error, where.c_str()));
    return tables;
}

std::string loadErrorOf (const lang::Outcome<CatalogTables>& read)
{
    const auto& diagnostics = read.getDiagnostics();
    return diagnostics.empty() ? std::string() : diagnostics.front().message.toStdString();
}

lang::Outcome<CatalogTables> loadTeachingCatalog()
{
    ++loads;
    const auto text = resources::loadText (kTeachingCatalogResource);
    return parseTeachingCatalog (text);
}

std::size_t teachingCatalogLoads() { return loads.load(); }
} // namespace cvt
