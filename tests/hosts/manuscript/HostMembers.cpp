/*
 * Loads a JSON model of the host's object kinds, with their members and named constants, and
 * answers lookups on it. The model is parsed once, on first use, and shared from then on. Parsing
 * reads the kinds first, then adds the extra properties, constants and vocabularies, and checks
 * the parents last, when every kind is known. Lookups for a kind follow its chain of parents, and
 * some look down to the kinds extending it as well. The spelling helpers stand apart from the
 * model and work on lists of names alone.
 */
#include "tests/hosts/manuscript/HostMembers.h"

#include <limits>
#include <stdexcept>

namespace manuscript
{
namespace
{
// A member without a recorded type counts as "any", so gaps in the facts are not errors.
juce::String factType (const juce::var& facts, const juce::String& key)
{
    const auto type = facts[juce::Identifier (key)]["type"].toString();
    return type.isEmpty() ? juce::String ("any") : type;
}

juce::String bagType (const juce::String& kind)
{
    if (kind.startsWith ("number"))
        return "number";
    if (kind.startsWith ("boolean"))
        return "boolean";
    // A choice is one of the host's constants to a plug-in; the assistant's
    // runner names it by text. Either way, not one type.
    return "any";
}

// Optimal string alignment distance: a swap of two neighbours counts once,
// the commonest slip in a member name.
int editDistance (const juce::String& a, const juce::String& b)
{
    const int n = a.length(), m = b.length();
    // Cell [i][j] is the distance between the first i letters of a and the first j of b; row and
    // column 0 are the cost of starting from nothing.
    std::vector<std::vector<int>> d ((size_t) n + 1, std::vector<int> ((size_t) m + 1));
    for (int i = 0; i <= n; ++i)
        d[(size_t) i][0] = i;
    for (int j = 0; j <= m; ++j)
        d[0][(size_t) j] = j;
    for (int i = 1; i <= n; ++i)
        for (int j = 1; j <= m; ++j)
        {
            // Case is ignored, so "barcount" and "BarCount" are 0 apart.
            const int cost = juce::CharacterFunctions::toLowerCase (a[i - 1]) == juce::CharacterFunctions::toLowerCase (b[j - 1]) ? 0 : 1;
            auto& cell = d[(size_t) i][(size_t) j];
            cell = std::min ({ d[(size_t) i - 1][(size_t) j] + 1, d[(size_t) i][(size_t) j - 1] + 1, d[(size_t) i - 1][(size_t) j - 1] + cost });
            // The swap reaches two rows and columns back: "Nmae" to "Name" costs 1 here, where two
            // replacements would cost 2.
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
                cell = std::min (cell, d[(size_t) i - 2][(size_t) j - 2] + 1);
        }
    return d[(size_t) n][(size_t) m];
}
// The length of the longest run of letters two names share, case aside: a
// member renamed rather than misspelt keeps a long run of the listed one.
int commonRun (const juce::String& a, const juce::String& b)
{
    const auto x = a.toLowerCase(), y = b.toLowerCase();
    int best = 0;
    std::vector<int> previous ((size_t) y.length() + 1), current ((size_t) y.length() + 1);
    for (int i = 1; i <= x.length(); ++i)
    {
        for (int j = 1; j <= y.length(); ++j)
        {
            // Each cell is the length of the run ending at these two letters, and a mismatch
            // starts again from 0. "BarLength" and "Length" share a run of 6. Only the row before
            // is needed, so two rows are swapped.
            current[(size_t) j] = x[i - 1] == y[j - 1] ? previous[(size_t) j - 1] + 1 : 0;
            best = std::max (best, current[(size_t) j]);
        }
        std::swap (previous, current);
    }
    return best;
}
} // namespace

// The listed constants are searched before the vocabularies, so a name in both belongs to its
// constant family. The answer is empty when no family has the name.
juce::String HostMembers::familyOf (const juce::String& constant) const
{
    for (const auto* families : { &constantFamilies, &valueFamilies })
        for (const auto& [family, names] : *families)
            if (names.contains (constant))
                return family;
    return {};
}

juce::StringArray HostMembers::namesOfFamily (const juce::String& family) const
{
    for (const auto* families : { &constantFamilies, &valueFamilies })
        for (const auto& [f, names] : *families)
            if (f == family)
                return names;
    return {};
}

const HostMembers& HostMembers::get()
{
    // Built on the first call. If building throws, the model stays unset and the next call tries
    // again; once built it lasts to the end of the program, so pointers handed out by the lookups
    // stay valid.
    static const HostMembers model = [] {
        const juce::File file (QV_HOST_MODEL_FILE);
        const auto text = file.loadFileAsString();
        if (text.isEmpty())
            throw std::runtime_error (("cannot read the host model " + file.getFullPathName()).toStdString());
        juce::String error;
        auto parsed = parse (text, error);
        if (! parsed)
            throw std::runtime_error ((file.getFullPathName() + ": " + error).toStdString());
        return std::move (*parsed);
    }();
    return model;
}

// Gives nothing and fills in error at the first problem it checks for. Only "kinds" and "members"
// are required; the other sections may be absent.
std::optional<HostMembers> HostMembers::parse (const juce::String& json, juce::String& error)
{
    juce::var root;
    if (const auto result = juce::JSON::parse (json, root); result.failed())
    {
        error = "not JSON: " + result.getErrorMessage();
        return std::nullopt;
    }
    const auto* kinds = root["kinds"].getArray();
    const auto members = root["members"];
    if (kinds == nullptr || ! members.isObject())
    {
        error = "no \"kinds\" list or \"members\" object";
        return std::nullopt;
    }

    const auto facts = root["memberFacts"];
    HostMembers model;
    for (const auto& entry : *kinds)
    {
        const auto id = entry["id"].toString();
        if (id.isEmpty())
        {
            error = "a kind without an id";
            return std::nullopt;
        }
        auto& kind = model.kinds[id];
        kind.extends = entry["extends"].toString();
        // "nth: BarCount + NthBar (1-based), yields Bar", "bracket: ..., yields Note"
        const auto walk = entry["walkText"].toString();
        // The last "yields " counts, and what follows it is the kind: "nth: BarCount + NthBar
        // (1-based), yields Bar" gives "Bar".
        kind.yields = walk.contains ("yields ") ? walk.fromLastOccurrenceOf ("yields ", false, false).trim() : juce::String();
        kind.walkedByIndex = walk.startsWith ("bracket:");
        if (const auto* also = entry["typedWalkAlsoFinds"].getArray())
            for (const auto& found : *also)
                kind.typedWalkAlsoFinds.add (found.toString());
        const auto listed = members[juce::Identifier (id)];
        if (const auto* rows = listed["properties"].getArray())
            for (const auto& row : *rows)
            {
                const auto name = row[0].toString();
                const auto key = juce::Identifier (id + "." + name);
                // Facts are keyed by kind and member, as in "Bar.Length". For setByPlugins the
                // presence of the key counts, whatever its value.
                kind.properties[name] = { id, name, (bool) row[1], factType (facts, key.toString()), facts[key].hasProperty ("setByPlugins"), facts[key]["constants"].toString() };
            }
        if (const auto* rows = listed["methods"].getArray())
            for (const auto& row : *rows)
            {
                const auto name = row[0].toString();
                // Checked before the columns are used, so a range with its fewest above its most
                // does not get into the model.
                if (row.size() < 3 || (int) row[1] > (int) row[2])
                {
                    error = id + "." + name + ": a method row is [name, fewest arguments, most arguments]";
                    return std::nullopt;
                }
                auto& method = kind.methods[name] = { id, name, (int) row[1], (int) row[2], factType (facts, id + "." + name), {} };
                if (auto* taken = facts[juce::Identifier (id + "." + name)]["argumentConstants"].getDynamicObject())
                    for (const auto& [position, family] : taken->getProperties())
                        method.argumentConstants[position.toString().getIntValue()] = family.toString();
            }
    }
    if (const auto* bag = root["bag"].getArray())
        for (const auto& entry : *bag)
        {
            const auto owner = entry["owner"].toString();
            const auto name = entry["name"].toString();
            // These properties are always writable. One with the name of a listed property
            // replaces it, and an owner not among the kinds becomes a new kind without a parent.
            model.kinds[owner].properties[name] = { owner, name, true, bagType (entry["kind"].toString()), false, entry["constants"].toString() };
        }
    if (auto* families = root["constants"].getDynamicObject())
        for (const auto& [family, names] : families->getProperties())
        {
            juce::StringArray list;
            if (const auto* array = names.getArray())
                for (const auto& name : *array)
                    list.add (name.toString());
            // Families stay in file order, which decides the lookup when two of them share a
            // constant.
            model.constantFamilies.emplace_back (family.toString(), list);
        }

    // The host's style ids and named values as its vocabularies teach them,
    // and its command ids.
    if (auto* slices = root["nameSlices"].getDynamicObject())
        for (const auto& [slice, names] : slices->getProperties())
            if (const auto* array = names.getArray())
                for (const auto& name : *array)
                    model.nameSlices[slice.toString()].add (name.toString());
    if (auto* slices = root["valueSlices"].getDynamicObject())
        for (const auto& [slice, rows] : slices->getProperties())
            if (const auto* array = rows.getArray())
                for (const auto& row : *array)
                    model.valueSlices[slice.toString()].emplace_back (row[0].toString(), (double) row[1]);
    // The named values of the host's vocabularies (AccentArtic ...) are
    // families of its constants too, by the vocabulary's name.
    for (const auto& [slice, rows] : model.valueSlices)
    {
        juce::StringArray names;
        for (const auto& [name, value] : rows)
            names.add (name);
        model.valueFamilies.emplace_back (slice, names);
    }
    if (const auto* commands = root["commands"].getArray())
        for (const auto& command : *commands)
            model.commandIds.add (command.toString());

    // Waits until all kinds are in, since a kind may come before the one it extends.
    for (const auto& [id, kind] : model.kinds)
    {
        if (kind.extends.isNotEmpty() && model.kinds.count (kind.extends) == 0)
        {
            error = id + " extends " + kind.extends + ", which is no kind";
            return std::nullopt;
        }
        // Counts the kinds listing the name themselves; inheriting it adds nothing.
        for (const auto& [name, p] : kind.properties)
            ++model.propertyNames[name];
        for (const auto& [name, m] : kind.methods)
            ++model.methodNames[name];
    }
    return model;
}

bool HostMembers::isHostKind (const juce::String& kind) const
{
    // These three are in the same model but are not counted as kinds of the host.
    return hasKind (kind) && kind != "SparseArray" && kind != "Dictionary" && kind != "Helpers";
}

bool HostMembers::familyHas (const juce::String& kind, const juce::String& member) const
{
    return familyHasProperty (kind, member) || familyHasMethod (kind, member);
}

// True if the kind, one it extends or one extending it lists the property. A parent is thus
// granted what just one child has, while a child is not granted what only its sibling has.
bool HostMembers::familyHasProperty (const juce::String& kind, const juce::String& member) const
{
    for (const auto& [id, k] : kinds)
        if (k.properties.count (member) != 0 && (lineage (kind).contains (id) || lineage (id).contains (kind)))
            return true;
    return false;
}

bool HostMembers::familyHasMethod (const juce::String& kind, const juce::String& member) const
{
    for (const auto& [id, k] : kinds)
        if (k.methods.count (member) != 0 && (lineage (kind).contains (id) || lineage (id).contains (kind)))
            return true;
    return false;
}

const HostMembers::Property* HostMembers::propertyToSet (const juce::String& kind, const juce::String& member) const
{
    // An own or inherited property settles it, even a read-only one.
    if (const auto* own = findProperty (kind, member))
        return own;
    const Property* found = nullptr;
    for (const auto& [id, k] : kinds)
        if (const auto listed = k.properties.find (member); listed != k.properties.end() && lineage (id).contains (kind))
            if (found == nullptr || (listed->second.writable && ! found->writable))
                found = &listed->second;
    return found;
}

juce::StringArray HostMembers::memberNames (const juce::String& kind) const
{
    juce::StringArray out;
    for (const auto& k : lineage (kind))
    {
        // The lookup cannot fail, because lineage returns only kinds that exist.
        for (const auto& [name, p] : kinds.at (k).properties)
            out.addIfNotAlreadyThere (name);
        for (const auto& [name, m] : kinds.at (k).methods)
            out.addIfNotAlreadyThere (name);
    }
    return out;
}

// The kind itself comes first, then its parents, nearest first. An unknown kind gives an empty
// list, and the check for kinds already listed ends the walk if the parents form a circle.
juce::StringArray HostMembers::lineage (const juce::String& kind) const
{
    juce::StringArray out;
    for (auto k = kind; k.isNotEmpty() && ! out.contains (k);)
    {
        const auto found = kinds.find (k);
        if (found == kinds.end())
            break;
        out.add (k);
        k = found->second.extends;
    }
    return out;
}

// Reaches kinds at any depth below this one, and leaves out the kind itself.
juce::StringArray HostMembers::descendants (const juce::String& kind) const
{
    juce::StringArray out;
    for (const auto& [id, k] : kinds)
        if (id != kind && lineage (id).contains (kind))
            out.add (id);
    return out;
}

std::set<juce::String> HostMembers::typedWalkFinds (const juce::String& kind) const
{
    // What the container's walk yields, and the kinds extending that; what
    // the model says its typed walk finds besides; for a kind extending
    // another, what that one's walk finds too. A walk does not reach into
    // what it yields: a score's walk yields staves, not their bars.
    std::set<juce::String> found;
    auto walkers = lineage (kind);
    walkers.addArray (descendants (kind));
    for (const auto& walked : walkers)
    {
        if (! hasKind (walked))
            continue;
        // A copy, so adding to it leaves the model unchanged.
        juce::StringArray yields (kinds.at (walked).typedWalkAlsoFinds);
        if (kinds.at (walked).yields.isNotEmpty())
            yields.add (kinds.at (walked).yields);
        for (const auto& y : yields)
        {
            // Parsing checks that parents exist but not what a walk yields, so unknown names are
            // dropped here.
            if (! hasKind (y))
                continue;
            found.insert (y);
            for (const auto& d : descendants (y))
                found.insert (d);
        }
    }
    return found;
}

// Searches from the kind upwards, so its own entry hides one of the same name in a parent.
const HostMembers::Property* HostMembers::findProperty (const juce::String& kind, const juce::String& member) const
{
    for (const auto& k : lineage (kind))
        if (const auto found = kinds.at (k).properties.find (member); found != kinds.at (k).properties.end())
            return &found->second;
    return nullptr;
}

const HostMembers::Method* HostMembers::findMethod (const juce::String& kind, const juce::String& member) const
{
    for (const auto& k : lineage (kind))
        if (const auto found = kinds.at (k).methods.find (member); found != kinds.at (k).methods.end())
            return &found->second;
    return nullptr;
}

// One entry for each kind that lists the method itself; kinds that inherit it are not repeated.
std::vector<const HostMembers::Method*> HostMembers::methodsNamed (const juce::String& member) const
{
    std::vector<const Method*> out;
    for (const auto& [id, kind] : kinds)
        if (const auto found = kind.methods.find (member); found != kind.methods.end())
            out.push_back (&found->second);
    return out;
}

juce::StringArray HostMembers::allPropertyNames() const
{
    juce::StringArray out;
    // The names are the keys of the counts, so one listed by several kinds appears once.
    for (const auto& [name, count] : propertyNames)
        out.add (name);
    return out;
}

juce::StringArray HostMembers::allMethodNames() const
{
    juce::StringArray out;
    for (const auto& [name, count] : methodNames)
        out.add (name);
    return out;
}

juce::String HostMembers::nearest (const juce::String& name, const juce::StringArray& names)
{
    // A slip of a letter or two is nearest by spelling; past that, the name
    // sharing the longest run with this one, then the closer spelling.
    juce::String best;
    // Starting at the maximum lets the first candidate win; an empty list leaves the answer empty.
    int bestDistance = std::numeric_limits<int>::max(), bestRun = 0;
    for (const auto& candidate : names)
    {
        const int distance = editDistance (name, candidate);
        if (distance < bestDistance)
        {
            best = candidate;
            bestDistance = distance;
        }
    }
    // The allowance grows with the name: 2 slips up to 11 letters, 3 from 12 and 4 from 16.
    if (bestDistance <= std::max (2, name.length() / 4))
        return best;
    for (const auto& candidate : names)
    {
        const int run = commonRun (name, candidate);
        const int distance = editDistance (name, candidate);
        // The spelling winner is still in place, with a run of 0. It is returned if no candidate
        // shares a letter with the name, as none can be closer in spelling.
        if (run > bestRun || (run == bestRun && distance < bestDistance))
        {
            best = candidate;
            bestRun = run;
            bestDistance = distance;
        }
    }
    return best;
}
} // namespace manuscript
