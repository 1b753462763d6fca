#include "tools/tvr/cache/AuCacheSvc.h"

#include "engine/values/LeadingInt.h"
#include "tools/tvr/cache/CachePlans.h"
#include "tools/tvr/cache/CacheText.h"
#include "tools/tvr/cache/RestorableLookup.h"
#include "tools/tvr/cache/RestorableStore.h"

#include <map>
#include <set>

namespace tvr
{
namespace
{
    const juce::String secondFlags = "1048578";

    std::vector<cachePlans::FileLine<AuCacheSvc::AuKnownRow>> knownLines (const juce::String& text)
    {
        return cachePlans::fileLines (text, [] (const juce::String& l)
                                      { return AuCacheSvc::parseAuKnownRawLines (l); });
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
    return cachePlans::parseRows (text, rejected, [] (const juce::String& line) -> std::optional<AuFilterRow>
                                  {
                                      const auto f = cacheText::splitFields (line, ';');
                                      if (f.size() < 5 || f[0].isEmpty() || f[1].isEmpty() || f[2].isEmpty())
                                          return std::nullopt;
                                      juce::StringArray rest;
                                      for (int i = 4; i < f.size(); ++i)
                                          rest.add (f[i]);
                                      return AuFilterRow { f[0], f[1], f[2], f[3], rest.joinIntoString (";"), line, auIdentityKey (f[0], f[1], f[2]) };
                                  });
}

std::vector<AuCacheSvc::AuKnownRow> AuCacheSvc::parseAuKnownRawLines (const juce::String& text, juce::StringArray* rejected)
{
    return cachePlans::parseRows (text, rejected, [] (const juce::String& line) -> std::optional<AuKnownRow>
                                  {
                                      const auto f = cacheText::splitFields (line, ';');
                                      if (f.size() < 11)
                                          return std::nullopt;
                                      return AuKnownRow { f[0], f[1], f[2], f[3], f[8], f[9], line, auIdentityKey (f[2], f[3], f[0]) };
                                  });
}

juce::String AuCacheSvc::auIdentityKey (const juce::String& a, const juce::String& b, const juce::String& c)
{
    return a + ";" + b + ";" + c;
}

juce::String AuCacheSvc::bundleFileForIdentity (const juce::String& identityKey)
{
    const auto f = cacheText::splitFields (identityKey, ';');
    if (f.size() < 3)
        return {};
    for (int i = 0; i < 3; ++i)
        if (static_cast<juce::uint32> (values::readWrappingInt64 (f[i])) == 0)
            return {};
    return {};
}

AuCacheSvc::AuListResult AuCacheSvc::listAuPlugins (const AuCachePaths& paths, const juce::File& storeFile, const juce::File& backupsDir, const juce::File& legacyBackupsDir, const BundleLookup& lookup)
{
    cacheText::CacheReads reads;
    return listAuPlugins (paths, storeFile, backupsDir, legacyBackupsDir, lookup, reads);
}

AuCacheSvc::AuListResult AuCacheSvc::listAuPlugins (const AuCachePaths& paths, const juce::File& storeFile, const juce::File& backupsDir, const juce::File& legacyBackupsDir, const BundleLookup& lookup, cacheText::CacheReads& reads)
{
    const auto filter = parseAuFilterLines (reads.text (paths.filter));
    const auto known = parseAuKnownRawLines (reads.text (paths.known));
    const auto bundle = [&] (const juce::String& k)
    { return lookup ? lookup (k) : juce::String(); };

    const auto filterKeys = cachePlans::keysOf (filter);
    // The store, the older stores and each backup read once for the whole
    // listing, however many units are out of the known list.
    RestorableLookup stored (storeFile, backupsDir, "au_x64", legacyBackupsDir);

    std::map<juce::String, PluginInfo, ByCodePoint> byKey;
    for (const auto& r : known)
    {
        PluginInfo p;
        p.key = r.key;
        p.path = bundle (r.key);
        p.name = r.name;
        p.vendor = r.vendor;
        p.format = PluginInfo::au;
        p.blacklisted = filterKeys.count (r.key) > 0;
        byKey[r.key] = p;
    }
    for (const auto& r : filter)
    {
        if (byKey.count (r.key) > 0)
            continue;
        PluginInfo p;
        p.key = r.key;
        p.name = r.rest.isNotEmpty() ? r.rest : r.key;
        p.vendor = r.rest;
        if (const auto e = stored.find (r.key))
        {
            if (e->name.isNotEmpty())
                p.name = e->name;
            if (e->vendor.isNotEmpty())
                p.vendor = e->vendor;
        }
        p.path = bundle (r.key);
        p.format = PluginInfo::au;
        p.blacklisted = true;
        byKey[r.key] = p;
    }

    AuListResult result;
    result.plugins.ensureStorageAllocated ((int) byKey.size());
    for (auto& [k, p] : byKey)
        result.plugins.add (std::move (p));
    sortByText (result.plugins, [] (const PluginInfo& p)
                { return p.vendor + " " + p.name; });
    return result;
}

AuCacheSvc::BlacklistWritePlan AuCacheSvc::planAuBlacklistMerge (const AuCachePaths& paths,
                                                                 const juce::StringArray& selectedKeys,
                                                                 const juce::File& storeFile,
                                                                 const juce::File& backupsDir,
                                                                 const juce::File& legacyBackupsDir)
{
    const auto filter = cachePlans::fileLines (cacheText::readFile (paths.filter), [] (const juce::String& l)
                                               { return parseAuFilterLines (l); });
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
        cachePlans::fileLines (cacheText::readFile (paths.filter), [] (const juce::String& l)
                               { return parseAuFilterLines (l); }),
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
