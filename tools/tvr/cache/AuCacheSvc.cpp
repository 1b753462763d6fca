#include "tools/tvr/cache/AuCacheSvc.h"

#include "tools/tvr/cache/CachePlans.h"
#include "tools/tvr/cache/CacheText.h"
#include "tools/tvr/cache/KeyTable.h"
#include "tools/tvr/cache/PluginRows.h"
#include "tools/tvr/cache/RestorableLookup.h"
#include "tools/tvr/cache/RestorableStore.h"

#include <map>
#include <set>
#include <string>

namespace tvr
{
namespace
{
    using cacheText::textOf;
    using Fields = std::vector<std::string_view>;

    const juce::String secondFlags = "1048578";

    /** A filter row's fields, as the line holds them: the key is the first
        three fields with their separators, `rest` all after the fourth. */
    struct FilterFields
    {
        std::string_view manufacturer, type, subtype, flags, rest, key;
    };

    // row := manufacturer ";" type ";" subtype ";" flags ";" rest, the first
    // three not empty; the line trimmed.
    std::optional<FilterFields> readFilter (std::string_view line, Fields& f)
    {
        cacheText::splitFieldsInto (line, ';', f);
        if (f.size() < 5 || f[0].empty() || f[1].empty() || f[2].empty())
            return std::nullopt;
        const auto restAt = (size_t) (f[4].data() - line.data());
        return FilterFields { f[0], f[1], f[2], f[3], line.substr (restAt), line.substr (0, (size_t) (f[2].data() + f[2].size() - line.data())) };
    }

    /** A known row's fields; its key is manufacturer ";" type ";" subtype. */
    struct KnownFields
    {
        std::string_view subtype, flags, manufacturer, type, vendor, name;

        void keyInto (std::string& key) const
        {
            key.assign (manufacturer).append (1, ';').append (type).append (1, ';').append (subtype);
        }
    };

    // row := subtype ";" flags ";" manufacturer ";" type (";" any){4} ";"
    // vendor ";" name (";" any)*, the line trimmed.
    std::optional<KnownFields> readKnown (std::string_view line, Fields& f)
    {
        cacheText::splitFieldsInto (line, ';', f);
        if (f.size() < 11)
            return std::nullopt;
        return KnownFields { f[0], f[1], f[2], f[3], f[8], f[9] };
    }

    std::optional<AuCacheSvc::AuFilterRow> filterRowOf (std::string_view line)
    {
        Fields f;
        const auto r = readFilter (line, f);
        if (! r)
            return std::nullopt;
        // The line as the file has it is the caller's (parseRows).
        return AuCacheSvc::AuFilterRow { textOf (r->manufacturer), textOf (r->type), textOf (r->subtype), textOf (r->flags), textOf (r->rest), {}, textOf (r->key) };
    }

    std::optional<AuCacheSvc::AuKnownRow> knownRowOf (std::string_view line)
    {
        Fields f;
        const auto r = readKnown (line, f);
        if (! r)
            return std::nullopt;
        std::string key;
        r->keyInto (key);
        return AuCacheSvc::AuKnownRow { textOf (r->subtype), textOf (r->flags), textOf (r->manufacturer), textOf (r->type), textOf (r->vendor), textOf (r->name), {}, textOf (key) };
    }

    std::vector<cachePlans::FileLine<AuCacheSvc::AuKnownRow>> knownLines (const juce::String& text)
    {
        return cachePlans::fileLines (text, knownRowOf);
    }

    // The store's AU rows out of the known list, for where rows stood.
    std::vector<cachePlans::AbsentRow> absentRows (RestorableLookup& stored, const std::vector<cachePlans::FileLine<AuCacheSvc::AuKnownRow>>& known)
    {
        std::vector<cachePlans::AbsentRow> rows;
        for (auto& [key, row] : cachePlans::absentRowsOf (stored, cachePlans::keysOf (known), [] (const juce::String& l)
                                                          { return AuCacheSvc::parseAuKnownRawLines (l); }))
            rows.push_back (std::move (row));
        return rows;
    }
} // namespace

std::vector<AuCacheSvc::AuFilterRow> AuCacheSvc::parseAuFilterLines (const juce::String& text, juce::StringArray* rejected)
{
    return cachePlans::parseRows (text, rejected, filterRowOf);
}

std::vector<AuCacheSvc::AuKnownRow> AuCacheSvc::parseAuKnownRawLines (const juce::String& text, juce::StringArray* rejected)
{
    return cachePlans::parseRows (text, rejected, knownRowOf);
}

void AuCacheSvc::forEachNewKnownRow (const juce::String& text, const std::function<bool (std::string_view key)>& fresh, const std::function<void (AuKnownRow)>& take)
{
    Fields f;
    std::string key;
    cachePlans::forEachNewRow (
        text, [&] (std::string_view line) -> std::optional<std::string_view>
        {
            const auto r = readKnown (line, f);
            if (! r)
                return std::nullopt;
            r->keyInto (key);
            return key;
        },
        knownRowOf, fresh, take);
}

void AuCacheSvc::forEachKnownName (std::string_view text, const std::function<void (std::string_view key, std::string_view name, std::string_view vendor)>& take)
{
    Fields f;
    std::string key;
    cacheText::forEachRawLine (text, [&] (std::string_view raw)
                               {
                                   if (const auto r = readKnown (cacheText::trimmed (raw), f))
                                   {
                                       r->keyInto (key);
                                       take (key, r->name, r->vendor);
                                   } });
}

juce::String AuCacheSvc::bundleFileForIdentity (const juce::String&)
{
    // No registry to ask: every key, well formed or not, names no bundle.
    return {};
}

AuCacheSvc::AuListResult AuCacheSvc::listAuPlugins (const AuCachePaths& paths, const juce::File& storeFile, const juce::File& backupsDir, const juce::File& legacyBackupsDir, const BundleLookup& lookup)
{
    cacheText::CacheReads reads;
    return listAuPlugins (paths, storeFile, backupsDir, legacyBackupsDir, lookup, reads);
}

AuCacheSvc::AuListResult AuCacheSvc::listAuPlugins (const AuCachePaths& paths, const juce::File& storeFile, const juce::File& backupsDir, const juce::File& legacyBackupsDir, const BundleLookup& lookup, cacheText::CacheReads& reads, const std::stop_token& stop)
{
    PluginRows rows;
    AuListResult result;
    result.notices = listAuRows (paths, storeFile, backupsDir, legacyBackupsDir, lookup, reads, stop, rows);
    result.plugins = rows.take (PluginRows::Order::au);
    return result;
}

juce::StringArray AuCacheSvc::listAuRows (const AuCachePaths& paths, const juce::File& storeFile, const juce::File& backupsDir, const juce::File& legacyBackupsDir, const BundleLookup& lookup, cacheText::CacheReads& reads, const std::stop_token& stop, PluginRows& rows)
{
    // Each file read once and its lines walked once, each unit's texts
    // pieces of them until it is added.
    const auto filterText = reads.bytes (paths.filter);
    const auto knownText = reads.bytes (paths.known);
    if (stop.stop_requested())
        return {};
    const auto bundle = [&] (std::string_view k)
    { return lookup ? lookup (textOf (k)) : juce::String(); };

    // By key: a later known row replaces an earlier one of its key, and is
    // excluded when the filter holds its key; a unit only the filter names
    // comes after them, named from the store, the older stores or the
    // backups, each of which is read at most once. One table of keys serves
    // both files.
    struct Found
    {
        std::string_view key, name, vendor;
        juce::String path;
    };
    std::vector<Found> found;
    cacheText::KeyTable<size_t> byKey;
    const auto knownLines = reads.mostLines (paths.known), filterLines = reads.mostLines (paths.filter);
    byKey.reserve (knownLines + filterLines);
    found.reserve (knownLines);
    Fields f;
    cacheText::TextArena madeKeys;
    std::string key;
    cacheText::forEachRawLine (knownText, [&] (std::string_view raw)
                               {
                                   const auto r = readKnown (cacheText::trimmed (raw), f);
                                   if (! r || stop.stop_requested())
                                       return;
                                   r->keyInto (key);
                                   Found unit { {}, r->name, r->vendor, bundle (key) };
                                   if (const auto* at = byKey.find (key))
                                   {
                                       unit.key = found[*at].key;
                                       found[*at] = std::move (unit);
                                       return;
                                   }
                                   unit.key = madeKeys.keep (key);
                                   byKey.tryEmplace (unit.key, found.size());
                                   found.push_back (std::move (unit)); });

    // The known units are listed first, then each unit the filter alone
    // names as it comes: its texts go straight to the rows. A filter line
    // of a known unit excludes it.
    size_t bytes = 0;
    for (const auto& u : found)
        bytes += u.vendor.size() + u.name.size() + u.key.size() + 3;
    const auto firstKnown = rows.size();
    // Room for the units the filter alone names, whose texts are the rest
    // of their line, twice, or the names a store keeps of them.
    rows.reserve (found.size() + filterLines, bytes + 2 * filterText.size());
    for (auto& u : found)
        rows.add (PluginInfo::au, u.vendor, u.name, u.key, std::move (u.path), false, std::nullopt);
    const auto knownUnits = found.size();
    found = {};

    RestorableLookup stored (storeFile, backupsDir, "au_x64", legacyBackupsDir, stop, maxBackupBytes, RestorableLookup::Keeps::namesOnly);
    // Each line's key hashed as it comes, and what its look-ups read first
    // asked for, a few lines before they are made.
    struct Unit
    {
        std::string_view key, rest;
        std::uint64_t hash;
    };
    cacheText::HandedBehind<Unit> behind;
    const auto take = [&] (Unit&& u)
    {
        if (stop.stop_requested())
            return;
        // A unit the filter names again is excluded already.
        if (const auto [at, added] = byKey.tryEmplace (u.key, SIZE_MAX, u.hash); ! added)
        {
            if (at < knownUnits)
                rows.exclude (firstKnown + at);
            return;
        }
        // Named by the store or a backup, else by the rest of its line.
        const auto* e = stored.findNames (u.key, u.hash);
        const auto named = e && ! e->name.empty(), vendored = e && ! e->vendor.empty();
        rows.add (PluginInfo::au, vendored ? e->vendor : u.rest, named ? e->name : u.rest.empty() ? u.key : u.rest, u.key, bundle (u.key), true, std::nullopt);
    };
    cacheText::forEachRawLine (filterText, [&] (std::string_view raw)
                               {
                                   const auto r = readFilter (cacheText::trimmed (raw), f);
                                   if (! r || stop.stop_requested())
                                       return;
                                   const auto hash = byKey.hashOf (r->key);
                                   byKey.prefetch (hash);
                                   stored.prefetch (hash);
                                   behind.push ({ r->key, r->rest, hash }, take); });
    behind.drain (take);
    return stored.getNotices();
}

AuCacheSvc::BlacklistWritePlan AuCacheSvc::planAuBlacklistMerge (const AuCachePaths& paths,
                                                                 const juce::StringArray& selectedKeys,
                                                                 const juce::File& storeFile,
                                                                 const juce::File& backupsDir,
                                                                 const juce::File& legacyBackupsDir)
{
    const auto filter = cachePlans::fileLines (cacheText::readFile (paths.filter), filterRowOf);
    std::map<juce::String, std::vector<AuFilterRow>> groups;
    for (const auto& l : filter)
        if (l.row)
            groups[l.row->key].push_back (*l.row);
    const auto known = knownLines (cacheText::readFile (paths.known));
    std::map<juce::String, AuKnownRow> knownIndex;
    for (const auto& l : known)
        if (l.row)
            knownIndex[l.row->key] = *l.row;
    RestorableLookup stored (storeFile, backupsDir, "au_x64", legacyBackupsDir);

    BlacklistWritePlan plan;
    std::set<juce::String> handled;
    std::map<juce::String, juce::StringArray> replaced; // key -> its new filter lines
    for (const auto& s : selectedKeys)
    {
        if (s.isEmpty())
            continue;
        const auto k = s.trim();
        const auto existing = groups.count (k) > 0 ? groups[k] : std::vector<AuFilterRow>();

        std::optional<AuKnownRow> row;
        if (auto it = knownIndex.find (k); it != knownIndex.end())
            row = it->second;
        else if (auto e = stored.find (k))
            if (const auto parsed = parseAuKnownRawLines (e->line + "\n"); ! parsed.empty())
                row = parsed.front();
        if (! row)
        {
            plan.errors.add (s + ": AU plugin not found in au_x64.cache (or restorable backup)");
            continue;
        }
        handled.insert (k);
        const auto v = row->flags.isNotEmpty() ? row->flags : juce::String ("1");
        if (std::any_of (existing.begin(), existing.end(), [&] (const AuFilterRow& r)
                         { return r.flags == v; }))
            continue;

        juce::StringArray flagValues { v };
        if (v != secondFlags)
            flagValues.add (secondFlags);
        juce::StringArray group;
        for (const auto& f : flagValues)
            group.add (row->manufacturer + ";" + row->type + ";" + row->subtype + ";" + f + ";" + row->vendor);
        replaced[k] = group;
    }

    // Every other line stays as it is, where it is; a unit's new rows take
    // the place of its first old one, or follow the rest in key order.
    juce::StringArray filterLines;
    std::set<juce::String> placed;
    for (const auto& l : filter)
    {
        const auto it = l.row ? replaced.find (l.row->key) : replaced.end();
        if (it == replaced.end())
            filterLines.add (l.text);
        else if (placed.insert (it->first).second)
            filterLines.addArray (it->second);
    }
    for (const auto& [k, group] : replaced)
        if (placed.count (k) == 0)
            filterLines.addArray (group);
    plan.filterText = cacheText::joinLines (filterLines);
    plan.knownText = cachePlans::knownTextWithout (known, absentRows (stored, known), handled, plan.removedKnown, plan.removedPlaces);
    return plan;
}

VstCacheSvc::RestoreWritePlan AuCacheSvc::planAuRestore (const AuCachePaths& paths, const juce::StringArray& selectedKeys, const juce::File& storeFile, const juce::File& backupsDir, const juce::File& legacyBackupsDir)
{
    VstCacheSvc::RestoreWritePlan plan;
    RestorableLookup stored (storeFile, backupsDir, "au_x64", legacyBackupsDir);
    cachePlans::planRestore (
        cachePlans::fileLines (cacheText::readFile (paths.filter), filterRowOf),
        knownLines (cacheText::readFile (paths.known)),
        selectedKeys,
        [] (const juce::String& s)
        { return s.trim(); },
        stored,
        [] (const juce::String& l)
        { return parseAuKnownRawLines (l); },
        plan);
    return plan;
}
} // namespace tvr
