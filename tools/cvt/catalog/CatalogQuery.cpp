/*
 * Answers questions about the teaching catalogue from its tables: which kinds, members, commands,
 * vocabularies and cards exist, and what a misspelt name was nearest to. Exact lookups return
 * pointers into the tables, so a result stays good only while those tables live unchanged, and
 * null means not found. Member lookups for score objects go through extendsChain, nearest kind
 * first. Searches score rows against the words of a query and give JSON answers, in which a bad
 * request becomes an "error" member. The prefetch formatters at the end of the search part read
 * those JSON answers back and turn them into headed text.
 */
#include "tools/cvt/catalog/CatalogQuery.h"

#include "tools/cvt/catalog/CatalogLoader.h"
#include "tools/cvt/model/PayloadKeys.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>

namespace cvt
{
namespace
{
    using Json = juce::var;

    // The byte count is passed along, so the text is read as UTF-8 up to its stated size. Case,
    // trimming and length all go through this conversion and so work on characters rather than
    // bytes.
    juce::String js (const std::string& s) { return juce::String::fromUTF8 (s.data(), (int) s.size()); }
    std::string lower (const std::string& s) { return js (s).toLowerCase().toStdString(); }
    std::string trim (const std::string& s) { return js (s).trim().toStdString(); }
    // Counts characters, not bytes: "é" takes two bytes in UTF-8 but counts as 1. The search
    // scores are built from this length.
    int charLength (const std::string& s) { return js (s).length(); }
    // An empty needle is found in any text, so callers for whom that would be a false match must
    // test for it first.
    bool contains (const std::string& hay, const std::string& needle) { return hay.find (needle) != std::string::npos; }

    // The var holds a counted reference to the object. Copying the var shares the object, so a set
    // through one copy shows in the others.
    Json object() { return Json (new juce::DynamicObject()); }
    // The var must already hold an object, as one made by object() does, because the pointer is
    // used without a test. Setting a key again replaces its value.
    void set (Json& o, const char* key, const Json& value) { o.getDynamicObject()->setProperty (key, value); }
    Json text (const std::string& s) { return Json (js (s)); }

    // A text member, only when there is text to give.
    void setIfAny (Json& o, const char* key, const std::string& value)
    {
        if (! value.empty())
            set (o, key, text (value));
    }

    // Whole values are written as JSON integers (256, not 256.0).
    Json number (double value)
    {
        // The bound keeps the cast within int64 and below 2^53, where a double still holds each
        // whole number exactly. 256.0 is written as 256 and 0.5 stays a double. NaN fails the
        // first test and infinity the second, so neither reaches the cast.
        if (value == std::floor (value) && std::abs (value) < 1.0e15)
            return Json ((juce::int64) value);
        return Json (value);
    }

    Json strings (const std::vector<std::string>& items)
    {
        juce::Array<Json> array;
        for (const auto& s : items)
            array.add (text (s));
        return Json (array);
    }

    // Adds in place through the var's own array. The var must hold an array, so lists start from
    // emptyArray(); on another type getArray() gives null.
    void append (Json& array, const Json& value) { array.getArray()->add (value); }
    Json emptyArray() { return Json (juce::Array<Json>()); }

    std::string replaceAll (std::string s, char from, char to)
    {
        std::replace (s.begin(), s.end(), from, to);
        return s;
    }

    // The non-empty pieces between the characters isSeparator accepts.
    template <typename IsSeparator>
    std::vector<std::string> splitWhere (const std::string& s, IsSeparator isSeparator)
    {
        std::vector<std::string> out;
        std::string piece;
        for (char c : s)
        {
            if (isSeparator (c))
            {
                // Separators in a row leave an empty piece, which is skipped: "a, b" split at
                // commas and spaces gives "a" and "b", not three pieces.
                if (! piece.empty())
                    out.push_back (piece);
                piece.clear();
            }
            else
                piece += c;
        }
        // The last piece has no separator after it, so it has to be added once the loop is done.
        if (! piece.empty())
            out.push_back (piece);
        return out;
    }

    std::vector<std::string> splitAt (const std::string& s, char separator)
    {
        return splitWhere (s, [separator] (char c)
                           { return c == separator; });
    }

    bool listHas (const std::vector<std::string>& list, const std::string& item)
    {
        return std::find (list.begin(), list.end(), item) != list.end();
    }

    // True when every word occurs in the lower-cased text.
    bool allWordsOccur (const std::vector<std::string>& words, const std::string& textToSearch)
    {
        // Only the text is lowered here, so the words must already be in lower case, as queryWords
        // gives them. A word counts wherever it occurs, even inside a longer one: "note" is found
        // in "Keynotes". An empty word list gives true.
        const auto hay = lower (textToSearch);
        for (const auto& w : words)
            if (! contains (hay, w))
                return false;
        return true;
    }

    // True when every word of the query occurs in the lower-cased text; a query
    // without words matches everything.
    bool queryTokensMatch (const std::string& textToSearch, const std::string& query)
    {
        return allWordsOccur (queryWords (query), textToSearch);
    }

    // True when every word of the name occurs in the lower-cased query.
    bool nameCoveredByQuery (const std::string& name, const std::string& query)
    {
        const auto words = queryWords (name);
        // The reverse direction of queryTokensMatch: the name "String Quartet" is covered by
        // "please add a string quartet", though "please" is not in the name. A name without words
        // is refused here, since it would otherwise be covered by any query.
        return ! words.empty() && allWordsOccur (words, query);
    }

    // True when one word of the text equals one of the given words. Whole words are compared,
    // unlike in allWordsOccur, so "string" does not match "strings". The given words must be in
    // lower case.
    bool textSharesWord (const std::string& textToSearch, const std::vector<std::string>& words)
    {
        for (const auto& w : queryWords (textToSearch))
            if (listHas (words, w))
                return true;
        return false;
    }

    // An entry is written with either its ids or its number. Ids win when there are some, so a
    // reader can tell the two sorts apart by which key is present.
    Json vocabEntryVar (const VocabEntry& entry)
    {
        auto o = object();
        set (o, "name", text (entry.name));
        if (! entry.ids.empty())
            set (o, "ids", strings (entry.ids));
        else
            set (o, "value", number (entry.value));
        return o;
    }

    // The slice's entries whose name or one of whose aliases `matches`
    // accepts, in their order, at most `limit` of them when it is above 0.
    template <typename Matches>
    Json entriesWhere (const VocabSpec& slice, int limit, Matches matches)
    {
        auto out = emptyArray();
        for (const auto& entry : slice.entries)
        {
            // Name and aliases feed one flag, so an entry that matches in several ways is still
            // added once, under its name and without saying which alias was hit.
            bool taken = matches (entry.name);
            for (const auto& alias : entry.aliases)
                taken = taken || matches (alias);
            if (! taken)
                continue;
            append (out, vocabEntryVar (entry));
            if (limit > 0 && out.size() >= limit)
                break;
        }
        return out;
    }

    // The loose search behind the ensembles fallback: one shared whole word is enough. "add a
    // string quartet" leaves "string" and "quartet" after the filler words are dropped, so an
    // entry called "String Quintet" is taken through "string". If only filler words were given,
    // the list is empty.
    Json partialEnsembleEntryList (const VocabSpec& slice, const std::string& query, int limit)
    {
        std::vector<std::string> words;
        for (const auto& w : queryWords (query))
            if (w != "a" && w != "an" && w != "the" && w != "add" && ! listHas (words, w))
                words.push_back (w);
        if (words.empty())
            return emptyArray();
        return entriesWhere (slice, limit, [&words] (const std::string& text) { return textSharesWord (text, words); });
    }

    Json commandVar (const SibeliusCommandSpec& c)
    {
        auto o = object();
        set (o, "id", text (c.id));
        set (o, "description", text (c.description));
        set (o, "needsSelection", c.needsSelection);
        set (o, "opensDialog", c.opensDialog);
        return o;
    }

    Json cardVar (const TechniqueCardSpec& card)
    {
        auto o = object();
        set (o, "id", text (card.id));
        set (o, "triggers", strings (card.triggers));
        set (o, "uses", strings (card.uses));
        set (o, "body", text (card.body));
        return o;
    }

    // One scored row of a search. It keeps the row's position instead of a copy, so sorting moves
    // two numbers and the position leads back to the item.
    struct Ranked
    {
        int score;
        size_t index;
    };

    // The best `limit` items, higher score first, ties in list order.
    template <typename Item, typename Score>
    std::vector<const Item*> collectTopMatches (const std::vector<Item>& items, const std::string& query, int limit, Score score)
    {
        std::vector<Ranked> ranked;
        // A score of 0 or less means no match and keeps the item out altogether, whatever room the
        // limit leaves.
        for (size_t i = 0; i < items.size(); ++i)
            if (auto s = score (items[i], query); s > 0)
                ranked.push_back ({ s, i });
        // The sort has to be stable, since rows were added in list order and equal scores must
        // keep it. Scores 0, 5, 9, 5 with a limit of 2 give the third item, then the second.
        std::stable_sort (ranked.begin(), ranked.end(), [] (const Ranked& a, const Ranked& b)
                          { return a.score > b.score; });
        std::vector<const Item*> out;
        // A limit of 0 or below gives no items. The pointers lead into the caller's vector, which
        // must outlive the result.
        for (size_t i = 0; i < ranked.size() && (int) i < limit; ++i)
            out.push_back (&items[ranked[i].index]);
        return out;
    }

    // The answer of a search: the best `limit` items as JSON under listKey, the
    // note, and the hint when none matched; an empty query is an error.
    template <typename Item, typename Score, typename ToVar>
    Json topMatchesAnswer (const std::vector<Item>& items, const std::string& query, int limit, Score score, ToVar toVar, const char* listKey, const char* note, const char* hint)
    {
        auto answer = object();
        const auto q = trim (query);
        // A query of blanks counts as empty too. The error answer carries no list, so a reader
        // must be ready for listKey to be absent.
        if (q.empty())
        {
            set (answer, "error", "query is required");
            return answer;
        }
        auto list = emptyArray();
        for (auto* item : collectTopMatches (items, q, limit, score))
            append (list, toVar (*item));
        // The hint depends on the finished list, and the list key is written even when it is
        // empty, so "nothing matched" differs from the error answer.
        const bool none = list.size() == 0;
        set (answer, listKey, list);
        set (answer, "note", note);
        if (none)
            set (answer, "hint", hint);
        return answer;
    }

    template <typename Spec>
    std::vector<std::string> idsOf (const std::vector<Spec>& specs)
    {
        std::vector<std::string> out;
        for (const auto& spec : specs)
            out.push_back (spec.id);
        return out;
    }

    // The first row in table order wins when several match. The pointer leads into the given
    // vector; null means that no row was accepted.
    template <typename Spec, typename Matches>
    const Spec* findFirst (const std::vector<Spec>& specs, Matches matches)
    {
        for (const auto& spec : specs)
            if (matches (spec))
                return &spec;
        return nullptr;
    }

    // The first member called name of the first owner in the chain that has one.
    template <typename Spec>
    const Spec* findInChain (const std::vector<Spec>& specs, const std::vector<std::string>& chain, const std::string& name)
    {
        // The chain is the outer loop, so a member declared on the kind itself hides one of the
        // same name further up, even if the base's row stands earlier in the table.
        for (const auto& owner : chain)
            for (const auto& spec : specs)
                if (spec.owner == owner && spec.name == name)
                    return &spec;
        return nullptr;
    }

    std::string str (const Json& v) { return v.toString().toStdString(); }

    // card tips := heading, then "### " prefix id, body for each card under listKey
    std::string cardsTip (const Json& result, const char* listKey, const char* heading, const char* idPrefix)
    {
        auto* cards = result[listKey].getArray();
        // A missing key gives a void var, whose getArray() is null. An error answer, an answer
        // under another key and an empty list therefore all give empty text, without even the
        // heading.
        if (cards == nullptr || cards->isEmpty())
            return {};
        std::string tip = heading;
        for (const auto& card : *cards)
            tip += "### " + std::string (idPrefix) + str (card[keys::id]) + "\n" + str (card[keys::body]) + "\n";
        return tip;
    }
} // namespace

// Lowers the text and splits it at blanks, commas, full stops, hyphens and underscores, so
// "Add-Staff, filter" gives "add", "staff" and "filter". Names and queries both pass through here,
// which is what makes "add_staff" and "add staff" the same words.
std::vector<std::string> queryWords (const std::string& textToSplit)
{
    return splitWhere (lower (textToSplit), [] (char c)
                       { return c == ' ' || c == ',' || c == '.' || c == '-' || c == '_'; });
}

// Goes through tokensOf, so pieces are trimmed and empty ones dropped: "a, ,b" becomes a list of
// two.
juce::var varList (const std::string& commaText) { return strings (tokensOf (commaText)); }

//==============================================================================
std::string CatalogQuery::stringPropertyList() const
{
    std::string out;
    for (const auto& p : t.stringProperties)
        out += (out.empty() ? "" : ", ") + p.name;
    return out;
}

std::vector<std::string> CatalogQuery::typeIds() const { return idsOf (t.kinds); }

// The table keeps these names as one comma-separated text, which is split afresh on each call.
// Callers that test several words should hold on to the result.
std::vector<std::string> CatalogQuery::intervalTypeNames() const { return tokensOf (t.intervalTypes); }

std::vector<std::string> CatalogQuery::vocabIds() const { return idsOf (t.vocabs); }

std::vector<std::string> CatalogQuery::knowledgeIds() const { return idsOf (t.knowledge); }

//==============================================================================
const ObjectKindSpec* CatalogQuery::findObject (const std::string& id) const
{
    return findFirst (t.kinds, [&id] (const ObjectKindSpec& k)
                      { return k.id == id; });
}

// Looks at the named owner alone and does not climb the extends chain, unlike findScoreProperty.
const ObjectPropertySpec* CatalogQuery::findProperty (const std::string& owner, const std::string& name) const
{
    return findFirst (t.bagProperties, [&] (const ObjectPropertySpec& p)
                      { return p.owner == owner && p.name == name; });
}

// The ids from the kind itself up through its bases, nearest first; findInChain and
// findRefusedMember rely on that order to prefer the nearest declaration. An unknown kind gives an
// empty list, so member lookups on it find nothing.
std::vector<std::string> CatalogQuery::extendsChain (const std::string& kind) const
{
    std::vector<std::string> chain;
    auto current = kind;
    // A cycle in `extends` stops at 16 ids instead of looping.
    while (! current.empty() && chain.size() < 16)
    {
        auto* spec = findObject (current);
        // An id that names no kind ends the walk before it is added, so each id in the chain has a
        // row in the table.
        if (spec == nullptr)
            break;
        chain.push_back (current);
        current = spec->extends;
    }
    return chain;
}

// The taught table is searched along the whole chain before the untaught one. A taught property on
// a distant base therefore wins over an untaught one of the same name on the kind itself.
const ScorePropertySpec* CatalogQuery::findScoreProperty (const std::string& kind, const std::string& name) const
{
    const auto chain = extendsChain (kind);
    const auto* taught = findInChain (t.scoreProperties, chain, name);
    return taught != nullptr ? taught : findInChain (t.untaughtProperties, chain, name);
}

// Follows the same order as findScoreProperty: taught methods along the whole chain, then untaught
// ones. A caller cannot tell from the pointer alone which table it came from.
const ObjectMethodSpec* CatalogQuery::findMethod (const std::string& kind, const std::string& name) const
{
    const auto chain = extendsChain (kind);
    const auto* taught = findInChain (t.methods, chain, name);
    return taught != nullptr ? taught : findInChain (t.untaughtMethods, chain, name);
}

// Null stands both for an unknown kind and for a kind whose yield is empty. Only the kind's own
// row is read; a yield on its base is not inherited.
const std::string* CatalogQuery::iterableYield (const std::string& kind) const
{
    auto* spec = findObject (kind);
    return spec != nullptr && ! spec->iterableYield.empty() ? &spec->iterableYield : nullptr;
}

// Reads the walk of the kind's own row, so a base that allows for...of does not pass that on. An
// unknown kind answers false.
bool CatalogQuery::allowsForOf (const std::string& kind) const
{
    auto* spec = findObject (kind);
    return spec != nullptr && spec->walk == "forOf";
}

bool CatalogQuery::allowsBracketIndex (const std::string& kind) const
{
    auto* spec = findObject (kind);
    return spec != nullptr && spec->walk == "bracket";
}

// Writes an example loop for the kind's way of walking, with a variable named after the kind. The
// result is empty for an unknown kind and for one with no walk to teach, so callers can append it
// as it is.
std::string CatalogQuery::walkTeachingHint (const std::string& kind) const
{
    auto* spec = findObject (kind);
    if (spec == nullptr)
        return {};
    auto variable = js (kind);
    // Only the first letter is lowered, so "NoteRest" gives the variable "noteRest".
    variable = variable.substring (0, 1).toLowerCase() + variable.substring (1);
    const auto v = variable.toStdString();
    if (spec->walk == "nth")
    {
        // The loop's bound follows its base. With base 1 and a count of 4 it runs "i = 1; i <=
        // count" over 1 to 4; with base 0 it runs "i < count" over 0 to 3.
        const auto base = spec->indexBase;
        return "Use for (let i = " + std::to_string (base) + "; i " + (base == 1 ? "<=" : "<") + " " + v + "." + spec->countProp
               + "; i++) { const item = " + v + "." + spec->nthMethod + "(i); } (" + (base == 1 ? "1-based" : "0-based") + ").";
    }
    if (spec->walk == "bracket")
        return "Use for (let i = 0; i < " + v + "." + spec->countProp + "; i++) { const item = " + v + "[i]; } (0-based).";
    if (spec->walk == "forOf")
        return "Use for (const item of " + v + ").";
    // Reached only for a kind that is in the table but whose walk is none of the three above.
    if (kind == "DynamicPart")
        return "Walk ParentScore with StaffCount and NthStaff; do not for...of a DynamicPart.";
    return {};
}

bool CatalogQuery::isKnownType (const std::string& type) const
{
    // Value types that are accepted without a row among the kinds. The comparison respects case,
    // so "Number" passes only if a kind has that id.
    static const char* const primitives[] = { "number", "boolean", "string", "null", "void", "midi", "ticks", "IntervalType" };
    for (auto* p : primitives)
        if (type == p)
            return true;
    return findObject (type) != nullptr;
}

// The equality comes first because the chain of a primitive or an unknown type is empty; such a
// type still extends itself.
bool CatalogQuery::typeExtends (const std::string& kind, const std::string& base) const
{
    return kind == base || listHas (extendsChain (kind), base);
}

// Goes by name alone, with no regard to the owner: if one taught method of that name opens a
// dialog, the answer is true for the name everywhere.
bool CatalogQuery::methodOpensDialog (const std::string& name) const
{
    if (name.empty())
        return false;
    for (const auto& m : t.methods)
        if (m.name == name && m.opensDialog)
            return true;
    return false;
}

// The caller has only a name and not the object's kind, so doubt counts as a change. One row that
// changes the score settles it, even if another kind has a harmless method of the same name. False
// needs a known row with no changing namesake, or a string method.
bool CatalogQuery::methodNameMayChangeScore (const std::string& name) const
{
    bool known = false;
    for (const auto* list : { &t.methods, &t.untaughtMethods })
        for (const auto& m : *list)
            if (m.name == name)
            {
                if (m.changesScore)
                    return true;
                known = true;
            }
    // A name found in neither method table may still be a string method, which does not count as a
    // change. Any other unknown name is reported as one that may change the score.
    return ! known && findStringMethod (name) == nullptr;
}

// A refusal on a base holds for the kinds that extend it. The nearest owner is tried first, so a
// kind's own row takes precedence over an inherited one.
const RefusedMemberSpec* CatalogQuery::findRefusedMember (const std::string& kind, const std::string& name) const
{
    for (const auto& k : extendsChain (kind))
        if (const auto* found = findFirst (t.refusedMembers, [&] (const RefusedMemberSpec& r)
                                           { return r.owner == k && r.name == name; }))
            return found;
    return nullptr;
}

// Refused commands share the row type of refused members, with the command id held in the name
// field. The owner is not compared.
const RefusedMemberSpec* CatalogQuery::findRefusedCommand (const std::string& id) const
{
    return findFirst (t.refusedCommands, [&id] (const RefusedMemberSpec& r)
                      { return r.name == id; });
}

std::optional<HostConstantSpec> CatalogQuery::findHostConstant (const std::string& name) const
{
    // Without this test an empty name would match a vocabulary entry that has no name.
    if (name.empty())
        return std::nullopt;
    // Entries with ids are passed over, since they stand for a list and not for one number. If two
    // vocabularies hold the name, the earlier one supplies the value.
    for (const auto& vocab : t.vocabs)
        for (const auto& entry : vocab.entries)
            if (entry.name == name && entry.ids.empty())
                return HostConstantSpec { name, vocab.id, true, entry.value };
    // Interval types are known here by name only, so the result carries false and 0.0 in place of
    // a number. They are tried after the vocabularies, which win when both hold the name.
    if (listHas (intervalTypeNames(), name))
        return HostConstantSpec { name, "intervalTypes", false, 0.0 };
    return std::nullopt;
}

namespace
{
    std::string lowered (const std::string& s)
    {
        std::string out (s);
        // The cast to unsigned char is needed because std::tolower is undefined for negative
        // values other than EOF, which bytes above 127 can be where char is signed.
        for (auto& c : out)
            c = (char) std::tolower ((unsigned char) c);
        return out;
    }

    /** Edits (an insertion, a deletion, a change or a swap of neighbours)
        between two names, case ignored. */
    size_t editsBetween (const std::string& x, const std::string& y)
    {
        const auto a = lowered (x), b = lowered (y);
        // Cell d[i][j] holds the fewest edits that turn the first i bytes of one name into the
        // first j of the other. The first column and row are the cost of deleting or inserting
        // everything. Rows are filled from the top, because each cell reads those above it and to
        // its left.
        std::vector<std::vector<size_t>> d (a.size() + 1, std::vector<size_t> (b.size() + 1));
        for (size_t i = 0; i <= a.size(); ++i)
            d[i][0] = i;
        for (size_t j = 0; j <= b.size(); ++j)
            d[0][j] = j;
        for (size_t i = 1; i <= a.size(); ++i)
            for (size_t j = 1; j <= b.size(); ++j)
            {
                // The three choices are a deletion, an insertion, and a change that costs nothing
                // when the two letters are equal.
                d[i][j] = std::min ({ d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + (a[i - 1] == b[j - 1] ? 0u : 1u) });
                // Two neighbours in swapped order cost one edit instead of two changes: "nmae" is
                // 1 away from "name". The guards on i and j keep the look two cells back inside
                // the table.
                if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
                    d[i][j] = std::min (d[i][j], d[i - 2][j - 2] + 1);
            }
        return d[a.size()][b.size()];
    }

    /** The candidate spelt nearest to the name, the first of equals; empty
        when the nearest needs more than a third of the name's letters
        changed, which is another word rather than a misspelling. */
    std::string nearestOf (const std::string& name, const std::vector<std::string>& candidates)
    {
        std::string best;
        size_t bestEdits = std::numeric_limits<size_t>::max();
        // The strict comparison keeps the first of equally near candidates. The name itself is
        // never offered, but a candidate that differs only in case is, at 0 edits.
        for (const auto& candidate : candidates)
            if (const auto edits = editsBetween (name, candidate); edits < bestEdits && candidate != name)
            {
                best = candidate;
                bestEdits = edits;
            }
        // The division rounds down and at least one edit is allowed: a name of 8 letters may be 2
        // edits off, a name of 2 letters 1. With no candidates bestEdits is still the largest
        // size_t, so the result is empty.
        return bestEdits <= std::max<size_t> (1, name.size() / 3) ? best : std::string();
    }
} // namespace

std::string CatalogQuery::nearestName (const std::string& name, const std::vector<std::string>& names)
{
    return nearestOf (name, names);
}

// Suggests a taught member that the kind has itself or inherits. Untaught members are not among
// the candidates, so a suggestion never leads to one. An unknown kind has an empty chain and gets
// no suggestion.
std::string CatalogQuery::nearestMember (const std::string& kind, const std::string& name, bool method) const
{
    const auto chain = extendsChain (kind);
    const auto inChain = [&chain] (const std::string& owner) { return std::find (chain.begin(), chain.end(), owner) != chain.end(); };
    std::vector<std::string> names;
    if (method)
    {
        for (const auto& m : t.methods)
            if (inChain (m.owner))
                names.push_back (m.name);
    }
    else
    {
        // Names are gathered in table order, not chain order, so between equally near names the
        // earlier row wins, and score properties come before bag properties.
        for (const auto& p : t.scoreProperties)
            if (inChain (p.owner))
                names.push_back (p.name);
        for (const auto& p : t.bagProperties)
            if (inChain (p.owner))
                names.push_back (p.name);
    }
    return nearestOf (name, names);
}

// The candidates are the names findHostConstant accepts: interval types, and vocabulary entries
// that have a name and no ids. A suggestion can therefore be looked up there. If that rule
// changes, this one must change with it.
std::string CatalogQuery::nearestHostConstant (const std::string& name) const
{
    std::vector<std::string> names = intervalTypeNames();
    for (const auto& vocab : t.vocabs)
        for (const auto& entry : vocab.entries)
            if (entry.ids.empty() && ! entry.name.empty())
                names.push_back (entry.name);
    return nearestOf (name, names);
}

// Accepts the full name or the part after "Interval". If the list holds "IntervalPerfect", then
// "Perfect" gives that full name. Case must match, and an unknown word gives empty text.
std::string CatalogQuery::canonicalIntervalType (const std::string& word) const
{
    const auto names = intervalTypeNames();
    if (listHas (names, word))
        return word;
    if (listHas (names, "Interval" + word))
        return "Interval" + word;
    return {};
}

std::string CatalogQuery::degreeScaleMismatch (const DegreeScaleSpec& scale, int degree, const std::string& word) const
{
    const auto q = canonicalIntervalType (word);
    // Empty text means no objection. A word that is no interval type also ends here, so this check
    // says nothing about unknown qualities.
    if (q.empty())
        return {};
    // Direction does not matter to the scale, so the sign is dropped. Widening comes before the
    // negation because the lowest int has no positive counterpart in int.
    const long long d = degree < 0 ? -(long long) degree : (long long) degree;
    // Degrees repeat at each octave, so only the remainder decides the quality. With an octave of
    // 7, degree -11 becomes 11 and leaves 4. The fallback of 7 also keeps the division away from
    // zero.
    const long long period = scale.octave > 0 ? scale.octave : 7;
    const auto residue = d % period;
    bool perfect = false;
    // Only pieces made up of digits and at most 18 long reach std::stoll, so it cannot throw: 18
    // digits always fit a long long. Other pieces are ignored.
    for (const auto& item : tokensOf (scale.perfectResidues))
        if (! item.empty() && std::all_of (item.begin(), item.end(), [] (char c)
                                           { return c >= '0' && c <= '9'; })
            && item.size() < 19 && std::stoll (item) == residue)
            perfect = true;
    const auto legal = tokensOf (perfect ? scale.perfectQualities : scale.imperfectQualities);
    if (listHas (legal, q))
        return {};
    auto message = "Transpose degree " + std::to_string (degree) + " with " + q + " is not on the degree scale";
    const auto dText = std::to_string (d);
    // These labels compare the whole degree, not its remainder. With an octave of 7, degree 7 is
    // called an octave while 14 gets no label. The first that fits is used.
    if (d == scale.unison)
        message += " (" + dText + " is a unison)";
    else if (d == scale.octave)
        message += " (" + dText + " is an octave)";
    else if (d == scale.thirteenth)
        message += " (" + dText + " is a thirteenth)";
    message += ". Legal qualities: ";
    for (size_t i = 0; i < legal.size(); ++i)
        message += (i > 0 ? ", " : "") + legal[i];
    return message;
}

const ScorePropertySpec* CatalogQuery::findStringProperty (const std::string& name) const
{
    return findFirst (t.stringProperties, [&name] (const ScorePropertySpec& p)
                      { return p.name == name; });
}

const ObjectMethodSpec* CatalogQuery::findStringMethod (const std::string& name) const
{
    return findFirst (t.stringMethods, [&name] (const ObjectMethodSpec& m)
                      { return m.name == name; });
}

// An exact, case-sensitive lookup by id. For loose matching use suggestCommands or findCommand,
// which rank by commandSearchScore.
const SibeliusCommandSpec* CatalogQuery::findAllowedCommand (const std::string& id) const
{
    return findFirst (t.commands, [&id] (const SibeliusCommandSpec& c)
                      { return c.id == id; });
}

std::vector<std::string> CatalogQuery::suggestCommands (const std::string& query, int maxCount) const
{
    const auto q = trim (query);
    if (maxCount <= 0 || q.empty())
        return {};
    std::vector<std::string> ids;
    for (auto* c : collectTopMatches (t.commands, q, maxCount, commandSearchScore))
        ids.push_back (c->id);
    return ids;
}

// The text begins with "; " so that it can follow directly on an error message, and it is empty
// when nothing resembles the id.
std::string CatalogQuery::formatCommandDidYouMean (const std::string& id) const
{
    const auto s = suggestCommands (id, 3);
    if (s.empty())
        return {};
    const auto tail = "? Call findCommand(\"" + trim (id) + "\").";
    if (s.size() == 1)
        return "; did you mean \"" + s[0] + "\"" + tail;
    if (s.size() == 2)
        return "; did you mean \"" + s[0] + "\" or \"" + s[1] + "\"" + tail;
    // Exactly three suggestions are left at this point: at most three were asked for, and none,
    // one and two have returned above.
    return "; did you mean \"" + s[0] + "\", \"" + s[1] + "\", or \"" + s[2] + "\"" + tail;
}

//==============================================================================
int CatalogQuery::commandSearchScore (const SibeliusCommandSpec& command, const std::string& query)
{
    const auto spacedId = replaceAll (command.id, '_', ' ');
    // Each query word must occur in the id or the description. Otherwise the score is 0 and
    // collectTopMatches drops the command.
    if (! queryTokensMatch (spacedId + " " + command.description, query))
        return 0;
    const auto q = lower (trim (query));
    // The top tier is the query being the id itself, with underscores or with blanks. For the id
    // "select_all" the query "Select all" scores 1000 + 10 = 1010.
    if (command.id == q || spacedId == q)
        return 1000 + charLength (command.id);
    const auto words = queryWords (q);
    const auto idWords = splitAt (lower (command.id), '_');
    // A query of separators alone, such as "-", has no words. Starting from true would then count
    // it as fully contained in each id.
    bool allInId = ! words.empty();
    for (const auto& w : words)
        allInId = allInId && listHas (idWords, w);
    // The middle tier needs each query word to be a whole word of the id, and prefers shorter ids.
    // The query "all" gives "select_all" 500 + 80 - 10 = 570. From 80 characters on the bonus
    // stays at 0, so the score never falls below 500.
    if (allInId)
        return 500 + std::max (0, 80 - charLength (command.id));
    // The lowest tier: some word was found only in the description or inside a longer word of the
    // id.
    return charLength (command.id);
}

int CatalogQuery::techniqueSearchScore (const TechniqueCardSpec& card, const std::string& query)
{
    // The query must not be blank, because empty text is contained in any trigger.
    // topMatchesAnswer refuses such a query before it scores anything.
    const auto q = lower (trim (query));
    int best = 0;
    for (const auto& trigger : card.triggers)
    {
        const auto tr = lower (trigger);
        if (tr.empty())
            continue;
        // A trigger counts if it lies within the query, if the query lies within it, or if all its
        // words occur in the query in any order. The score is the length of the longest one that
        // counts: for "make a small staff" the triggers "staff" and "small staff" give 5 and 11,
        // so the card scores 11.
        if (contains (q, tr) || contains (tr, q) || queryTokensMatch (q, tr))
            best = std::max (best, charLength (tr));
    }
    return best;
}

namespace
{
    // The slices a lookup offers, for a call that names none.
    Json sliceList (const std::vector<VocabSpec>& slices)
    {
        auto list = emptyArray();
        for (const auto& s : slices)
        {
            auto o = object();
            set (o, "id", text (s.id));
            set (o, "description", text (s.description));
            set (o, "queryRequired", s.queryRequired);
            append (list, o);
        }
        return list;
    }

} // namespace

// Shared by the vocabulary and knowledge lookups. It works in steps, each of which may end the
// call: no name lists the slices, an unknown name is an error with the valid ids, a missing but
// required query is an error, and otherwise the slice's names or entries are searched. kindWord,
// listKey and toolName shape only the wording and keys of the answer.
juce::var CatalogQuery::lookupSlice (const std::vector<VocabSpec>& slices, const std::string& name, const std::string& query, const char* kindWord, const char* listKey, const char* toolName, bool knowledge) const
{
    auto answer = object();
    if (name.empty())
    {
        set (answer, listKey, sliceList (slices));
        set (answer, "note", text (std::string ("Call ") + toolName + " again with name set to one of these ids."));
        return answer;
    }
    const VocabSpec* slice = nullptr;
    // Slices are compared by exact id, and the first of two with the same id is used.
    for (const auto& s : slices)
        if (s.id == name && slice == nullptr)
            slice = &s;
    if (slice == nullptr)
    {
        set (answer, "error", text (std::string ("unknown ") + kindWord + " \"" + name + "\""));
        auto ids = emptyArray();
        for (const auto& s : slices)
            append (ids, text (s.id));
        set (answer, listKey, ids);
        return answer;
    }
    const auto q = trim (query);
    if (slice->queryRequired && q.empty())
    {
        set (answer, "error", text ("query is required for " + slice->id));
        set (answer, "description", text (slice->description));
        return answer;
    }
    // Only slices that demand a query are cut off at maxResults. The others are given whole,
    // because 0 means no limit further down.
    const int limit = slice->queryRequired ? slice->maxResults : 0;
    set (answer, "name", text (slice->id));
    setIfAny (answer, "description", slice->description);
    setIfAny (answer, "unit", slice->unit);
    static const char* const noMatch = "No match. Try fewer or more general words.";

    // A slice with plain names is answered from them alone; its entries are not looked at.
    if (! slice->names.empty())
    {
        auto names = emptyArray();
        for (const auto& n : slice->names)
        {
            // The test comes before the add, so the list stops at exactly limit names. A limit of
            // 0 never stops it.
            if (limit >= 1 && names.size() >= limit)
                break;
            if (queryTokensMatch (n, q))
                append (names, text (n));
        }
        set (answer, "names", names);
        // A blank query matches every name, so an empty list is worth a hint only when there was a
        // query that could be loosened.
        if (! q.empty() && names.size() == 0)
            set (answer, "hint", noMatch);
        return answer;
    }

    // An entry is found by its name or an alias, which the query matches
    // (or, for knowledge, covers).
    auto entries = entriesWhere (*slice, limit, [&q, knowledge] (const std::string& text)
                                 { return queryTokensMatch (text, q) || (knowledge && nameCoveredByQuery (text, q)); });
    // Only the ensembles slice has a second, looser search, and only after the strict one found
    // nothing. The "partial" mark tells formatEnsembleKnowledgePrefetchTip that these rosters are
    // starting points and not answers.
    if (slice->id == "ensembles" && ! q.empty() && entries.size() == 0)
    {
        entries = partialEnsembleEntryList (*slice, q, limit);
        if (entries.size() > 0)
            set (answer, "match", "partial");
    }
    set (answer, "entries", entries);
    if (! q.empty() && entries.size() == 0)
        set (answer, "hint", noMatch);
    return answer;
}

// Here the query must match an entry. A whole sentence finds nothing unless all its words occur in
// one name or alias.
juce::var CatalogQuery::lookupVocabulary (const std::string& name, const std::string& query) const
{
    return lookupSlice (t.vocabs, name, query, "vocabulary", "vocabs", "lookupVocabulary", false);
}

// The last argument also accepts an entry whose name is covered by the query, so a full sentence
// can be passed: "write for string quartet" finds "String Quartet", though "write" is not in that
// name.
juce::var CatalogQuery::lookupKnowledge (const std::string& name, const std::string& query) const
{
    return lookupSlice (t.knowledge, name, query, "knowledge", "knowledge", "lookupKnowledge", true);
}

juce::var CatalogQuery::findCommand (const std::string& query) const
{
    // A fixed limit: the document's commandsMaxResults is not read.
    return topMatchesAnswer (t.commands, query, 8, commandSearchScore, commandVar, "commands", "Only allowlisted ids. Pass the id to Sibelius.Execute after selecting when needed (callMethod Execute). "
                                                                                               "opensDialog ids open a Sibelius dialog and end the job; return success without waiting.",
                             "No allowlisted command matches. An id that is not allowlisted is not returned.");
}

// Techniques and concepts have the same shape and share one scoring by triggers; limit, key and
// texts are what sets the two searches apart.
juce::var CatalogQuery::findCards (const std::vector<TechniqueCardSpec>& cards, const std::string& query, int limit, const char* listKey, const char* note, const char* hint) const
{
    return topMatchesAnswer (cards, query, limit, techniqueSearchScore, cardVar, listKey, note, hint);
}

juce::var CatalogQuery::findTechnique (const std::string& query) const
{
    return findCards (t.techniques, query, 2, "techniques", "At most two cards. Then write the routine or the command with what you have.", "No technique matches. Try fewer or more general words (octave, nudge, pitch, delete).");
}

juce::var CatalogQuery::findConcept (const std::string& query) const
{
    return findCards (t.concepts, query, 1, "concepts", "At most one concept card. Use it for domain facts; call findTechnique for job fences.", "No concept matches. Try a topic word (ossia, small staff) or findTechnique for a job.");
}

//==============================================================================
std::string CatalogQuery::formatTechniquePrefetchTipFromResult (const juce::var& result)
{
    // The key must be the one findTechnique writes its cards under. Under another key the cards
    // are not found and the tip is empty.
    return cardsTip (result, "techniques", "\n\nMatching technique recipes (copy a fence into runScript; change literals only):\n", "");
}

std::string CatalogQuery::formatTechniquePrefetchTip (const std::string& textToMatch) const
{
    return formatTechniquePrefetchTipFromResult (findTechnique (textToMatch));
}

std::string CatalogQuery::formatConceptPrefetchTipFromResult (const juce::var& result)
{
    // The "concept:" prefix goes before the card's id in its heading.
    // formatTeachingPrefetchTipWithHistory searches for that prefix, so the two must be changed
    // together.
    return cardsTip (result, "concepts", "\n\nMatching concept (domain facts; do not invent members):\n", "concept:");
}

// Looks up rosters only when the given techniques include the add-ensemble card. Otherwise it
// returns a void var, which formatEnsembleKnowledgePrefetchTip turns into empty text.
juce::var CatalogQuery::prefetchEnsembleKnowledge (const std::string& textToMatch, const juce::var& techniqueResult) const
{
    if (auto* cards = techniqueResult[keys::techniques].getArray())
        for (const auto& card : *cards)
            if (str (card[keys::id]) == "add-ensemble")
                return lookupKnowledge ("ensembles", textToMatch);
    return {};
}

std::string CatalogQuery::formatEnsembleKnowledgePrefetchTip (const juce::var& result)
{
    if (result.getDynamicObject() == nullptr) // arrays count as objects to var
        return {};
    std::string tip = "\n\nMatching knowledge (ensembles):\n";
    auto* entries = result[keys::entries].getArray();
    // A lookup that was made but found no rosters, or ended in an error, still gives text that
    // says to ask. Only a lookup that was never made stays silent.
    if (entries == nullptr || entries->isEmpty())
        return tip + "No roster matched. Ask. Do not invent instrument ids.\n";
    // The partial mark is tested before the number of entries. A single partial roster would
    // otherwise be announced as one to copy unchanged.
    if (str (result[keys::match]) == "partial")
        tip += "No exact roster. Adapt the closest one by adding or dropping members. Copy ids from these rosters, or from "
               "lookupVocabulary(\"instrumentTypes\", ...) for a member you add. Do not invent an instrument id. If the user "
               "did not name the extra instrument, ask which.\n";
    else if (entries->size() == 1)
        tip += "Replace the example ids in the add-ensemble fence with this roster. Do not invent instrument ids.\n";
    else
        tip += "Several rosters match. Ask which. Do not pick one. Do not invent instrument ids.\n";
    for (const auto& entry : *entries)
    {
        tip += "### " + str (entry[keys::name]) + "\n";
        if (auto* ids = entry[keys::ids].getArray())
            for (const auto& id : *ids)
                if (auto s = str (id); ! s.empty())
                    tip += s + "\n";
    }
    return tip;
}

std::string CatalogQuery::formatTeachingPrefetchTip (const std::string& textToMatch) const
{
    const auto conceptTip = formatConceptPrefetchTipFromResult (findConcept (textToMatch));
    // The search is done once and its answer serves both the technique text and the ensemble
    // lookup. It is cut down before either reads it, so a card that was removed cannot bring in
    // rosters for a recipe the text does not show.
    auto techniques = findTechnique (textToMatch);
    // With a concept card, only the best technique rides along.
    if (! conceptTip.empty())
        if (auto* cards = techniques[keys::techniques].getArray(); cards != nullptr && cards->size() > 1)
            cards->removeRange (1, cards->size() - 1);
    const auto techniqueTip = formatTechniquePrefetchTipFromResult (techniques);
    const auto ensembleTip = formatEnsembleKnowledgePrefetchTip (prefetchEnsembleKnowledge (textToMatch, techniques));
    return conceptTip + techniqueTip + ensembleTip;
}

// The present text comes first, and the previous one is used only if the present one gave no tip
// at all. It must also mention bars or measures, and the previous text must lead to the staff
// filter card. This lets "only bars 5 to 8" carry on a request to filter a staff.
std::string CatalogQuery::formatTeachingPrefetchTipWithHistory (const std::string& textToMatch, const std::string& previous) const
{
    auto tip = formatTeachingPrefetchTip (textToMatch);
    if (! tip.empty())
        return tip;
    const auto l = lower (textToMatch);
    if (previous.empty() || ! (contains (l, "bar") || contains (l, "measure")))
        return {};
    auto previousTip = formatTeachingPrefetchTip (previous);
    // These strings must agree with the headings cardsTip writes: "### " and the id for a
    // technique, with "concept:" before the id for a concept. A change to the heading format would
    // make this test fail silently.
    if (contains (previousTip, "### add-staff-filter") || contains (previousTip, "concept:staff-filter"))
        return previousTip;
    return {};
}

//==============================================================================
namespace
{
    // One kind in the list describe answers when no object is named.
    Json kindSummary (const ObjectKindSpec& k)
    {
        auto o = object();
        set (o, "id", text (k.id));
        set (o, "kind", k.isScoreObject ? "scoreObject" : "propertyBag");
        set (o, "description", text (k.description));
        setIfAny (o, "useExistingCommands", k.useExisting);
        if (! k.groups.empty())
            set (o, "groups", strings (k.groups));
        return o;
    }

    // The facts of the kind itself, at the head of its card.
    void setKindFacts (Json& answer, const ObjectKindSpec& kind)
    {
        set (answer, "object", text (kind.id));
        set (answer, "kind", kind.isScoreObject ? "scoreObject" : "propertyBag");
        setIfAny (answer, "extends", kind.extends);
        setIfAny (answer, "parent", kind.parent);
        set (answer, "description", text (kind.description));
        setIfAny (answer, "useExistingCommands", kind.useExisting);
        setIfAny (answer, "iterableYield", kind.iterableYield);
        setIfAny (answer, "walk", kind.walk);
        setIfAny (answer, "countProp", kind.countProp);
        setIfAny (answer, "nthMethod", kind.nthMethod);
        // A base has meaning only where items are reached by number, so kinds with another walk do
        // not carry the key.
        if (kind.walk == "nth" || kind.walk == "bracket")
            set (answer, "indexBase", kind.indexBase);
    }

    // Every member name of a grouped score kind along its chain, with its
    // group: the whole list, whatever slice the card shows.
    Json memberIndex (const CatalogTables& t, const std::vector<std::string>& chain)
    {
        auto index = object();
        auto props = emptyArray();
        auto meths = emptyArray();
        // Owners are taken in chain order, so the kind's own members come before inherited ones. A
        // name declared on both the kind and its base is listed once for each.
        for (const auto& owner : chain)
        {
            for (const auto& p : t.scoreProperties)
                if (p.owner == owner)
                {
                    auto o = object();
                    set (o, "name", text (p.name));
                    set (o, "writable", p.writable);
                    setIfAny (o, "group", p.group);
                    append (props, o);
                }
            for (const auto& m : t.methods)
                if (m.owner == owner)
                {
                    auto o = object();
                    set (o, "name", text (m.name));
                    set (o, "minArgs", m.minArgs);
                    set (o, "maxArgs", m.maxArgs);
                    setIfAny (o, "group", m.group);
                    append (meths, o);
                }
        }
        set (index, "properties", props);
        set (index, "methods", meths);
        return index;
    }

    // A score object's property; "from" names the kind up the chain that
    // declares it when that is not the kind described.
    Json scorePropertyCard (const ScorePropertySpec& p, const std::string& kindId)
    {
        auto o = object();
        set (o, "name", text (p.name));
        set (o, "type", text (p.type));
        // The key is written only when true; a reader takes its absence as false.
        if (p.collection)
            set (o, "collection", true);
        setIfAny (o, "unit", p.unit);
        set (o, "writable", p.writable);
        set (o, "description", text (p.description));
        setIfAny (o, "note", p.note);
        setIfAny (o, "vocab", p.vocab);
        setIfAny (o, "group", p.group);
        if (p.owner != kindId)
            set (o, "from", text (p.owner));
        return o;
    }

    // A property bag's property, with its kind of value and its bounds or choices.
    Json bagPropertyCard (const ObjectPropertySpec& p)
    {
        auto o = object();
        set (o, "name", text (p.name));
        switch (p.kind)
        {
            case ObjectPropertyKind::numberMm:
            case ObjectPropertyKind::numberSpaces:
            case ObjectPropertyKind::numberPercent:
                set (o, "kind", "number");
                // The three number kinds share the "number" label, so the unit is the one place
                // where they differ in the answer.
                set (o, "unit", p.kind == ObjectPropertyKind::numberMm ? "mm" : p.kind == ObjectPropertyKind::numberSpaces ? "spaces"
                                                                                                                           : "percent");
                set (o, "min", number (p.min));
                set (o, "max", number (p.max));
                break;
            case ObjectPropertyKind::booleanFlag:
                set (o, "kind", "boolean");
                break;
            case ObjectPropertyKind::enumChoice:
                set (o, "kind", "enum");
                // The choices are stored as comma-separated text and given out as a list.
                set (o, "choices", varList (p.choices));
                break;
        }
        set (o, "writable", p.writable);
        set (o, "userLabel", text (p.userLabel));
        set (o, "description", text (p.description));
        return o;
    }

    // How a method's degree and quality arguments make an interval.
    Json degreeScaleCard (const DegreeScaleSpec& s)
    {
        auto d = object();
        set (d, "degreeArg", s.degreeArg);
        set (d, "qualityArg", s.qualityArg);
        set (d, "unison", s.unison);
        set (d, "octave", s.octave);
        set (d, "thirteenth", s.thirteenth);
        auto residues = emptyArray();
        // Only pieces of digits, at most nine long, are converted. 999999999 still fits a 32-bit
        // int, so std::stoi cannot throw here. Other pieces are left out of the list.
        for (const auto& piece : tokensOf (s.perfectResidues))
            if (std::all_of (piece.begin(), piece.end(), [] (char c)
                             { return c >= '0' && c <= '9'; })
                && piece.size() < 10)
                append (residues, std::stoi (piece));
        set (d, "perfectResidues", residues);
        set (d, "perfectQualities", varList (s.perfectQualities));
        set (d, "imperfectQualities", varList (s.imperfectQualities));
        return d;
    }

    // A score object's method; "from" as for a property.
    Json methodCard (const ObjectMethodSpec& m, const std::string& kindId)
    {
        auto o = object();
        set (o, "name", text (m.name));
        set (o, "minArgs", m.minArgs);
        set (o, "maxArgs", m.maxArgs);
        if (! m.args.empty())
            set (o, "args", varList (m.args));
        setIfAny (o, "returns", m.returns);
        // A negative base means that the method takes no index, and the key is left out. Base 0 is
        // a real value and is written.
        if (m.indexBase >= 0)
            set (o, "indexBase", m.indexBase);
        setIfAny (o, "note", m.note);
        setIfAny (o, "vocab", m.vocab);
        setIfAny (o, "group", m.group);
        if (m.opensDialog)
            set (o, "opensDialog", true);
        if (m.hasDegreeScale)
            set (o, "degreeScale", degreeScaleCard (m.degreeScale));
        if (m.owner != kindId)
            set (o, "from", text (m.owner));
        return o;
    }

    // The card's note on the slice it shows, or the refusal of a group the
    // kind does not have (set as the answer's error; false then).
    bool setSliceNote (Json& answer, const ObjectKindSpec& kind, const std::string& group, const std::vector<std::string>& members)
    {
        std::string note;
        if (! kind.groups.empty())
        {
            // The valid groups are written before the group is checked, so the refusal of an
            // unknown group also shows which ones exist.
            set (answer, "groups", strings (kind.groups));
            if (! group.empty() && ! listHas (kind.groups, group))
            {
                set (answer, "error", text ("unknown group \"" + group + "\" on " + kind.id));
                return false;
            }
            if (! group.empty())
            {
                set (answer, "group", text (group));
                note = "Partial detail slice for group \"" + group
                       + "\". properties/methods below are only that group. Members not listed may exist in other groups -- check "
                         "index, call again with another group, or omit group for the full card. Absence here does not mean unknown.";
            }
            else
                note = "This type is grouped. Omitting group returns every member (preferred). Pass group only to slice detail (e.g. "
                       "\"bars\", \"instruments\"). index always lists every name.";
        }
        else if (! group.empty())
        {
            set (answer, "error", text ("\"" + kind.id + "\" has no member groups"));
            return false;
        }
        // Joined to the group's note with a blank, or standing alone when the kind has no groups
        // and so no note yet.
        if (! members.empty())
            note += (note.empty() ? "" : " ") + std::string ("Detail filtered to members[]; check index for the full name list.");
        setIfAny (answer, "note", note);
        return true;
    }
} // namespace

// Builds the card of one kind in layers: facts, slice note, index, properties, methods. Without an
// id it lists the kinds instead, and an unknown id gives an error with the valid ids.
juce::var CatalogQuery::describe (const std::string& objectId, const std::string& group, const std::vector<std::string>& members) const
{
    auto answer = object();
    if (objectId.empty())
    {
        auto list = emptyArray();
        for (const auto& k : t.kinds)
            append (list, kindSummary (k));
        set (answer, "objects", list);
        set (answer, "note", "Call describeObject again with object set to one of these ids for the property list.");
        return answer;
    }
    auto* kind = findObject (objectId);
    if (kind == nullptr)
    {
        set (answer, "error", text ("unknown object \"" + objectId + "\""));
        set (answer, "objects", strings (typeIds()));
        return answer;
    }
    setKindFacts (answer, *kind);
    // A refused group ends the card here. The answer then holds the kind's facts and the error,
    // but no members.
    if (! setSliceNote (answer, *kind, group, members))
        return answer;

    const auto chain = extendsChain (kind->id);
    // The index ignores both filters, so a reader of a filtered card can still see which names
    // exist.
    if (kind->isScoreObject && ! kind->groups.empty())
        set (answer, "index", memberIndex (t, chain));

    // A list of members overrides the group: if both are given, the names alone decide and a
    // listed member of another group is still shown. With neither, everything passes.
    auto passes = [&] (const std::string& name, const std::string& memberGroup)
    {
        if (! members.empty())
            return listHas (members, name);
        return group.empty() || group == memberGroup;
    };

    auto props = emptyArray();
    if (kind->isScoreObject)
    {
        // Walks the chain as memberIndex does, so the details follow the order of the index, with
        // the kind's own properties first.
        for (const auto& owner : chain)
            for (const auto& p : t.scoreProperties)
                if (p.owner == owner && passes (p.name, p.group))
                    append (props, scorePropertyCard (p, kind->id));
    }
    else
    {
        // A property bag has no inheritance here: only rows owned by the kind itself count, and
        // only the members list filters them.
        for (const auto& p : t.bagProperties)
            if (p.owner == kind->id && (members.empty() || listHas (members, p.name)))
                append (props, bagPropertyCard (p));
    }
    set (answer, "properties", props);

    // A property bag's card has no "methods" key at all, while a score object without matching
    // methods has an empty list.
    if (kind->isScoreObject)
    {
        auto meths = emptyArray();
        for (const auto& owner : chain)
            for (const auto& m : t.methods)
                if (m.owner == owner && passes (m.name, m.group))
                    append (meths, methodCard (m, kind->id));
        set (answer, "methods", meths);
    }
    return answer;
}
} // namespace cvt
