#include "tools/tvr/cache/VstCacheSvc.h"

#include "engine/values/LeadingInt.h"
#include "platform/SafeFiles.h"
#include "tools/tvr/cache/CachePlans.h"
#include "tools/tvr/cache/CacheText.h"
#include "tools/tvr/cache/KeyTable.h"
#include "tools/tvr/cache/PluginRows.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <set>
#include <string>

namespace tvr
{
namespace
{
    using cacheText::textOf;
    using Fields = std::vector<std::string_view>;

    /** A triple line's fields, as the line holds them. */
    struct TripleFields
    {
        std::string_view path, size, time;
    };

    // line := path "|" size "|" time ("|" any)*  |  path ":" size ":" time,
    // the line trimmed.
    std::optional<TripleFields> readTriple (std::string_view line, Fields& f)
    {
        TripleFields t;
        if (line.find ('|') != std::string_view::npos)
        {
            cacheText::splitFieldsInto (line, '|', f);
            if (f.size() < 3)
                return std::nullopt;
            t = { f[0], f[1], f[2] };
        }
        else
        {
            const auto last = line.rfind (':');
            if (last == std::string_view::npos || last < 1)
                return std::nullopt;
            const auto before = line.substr (0, last);
            const auto second = before.rfind (':');
            if (second == std::string_view::npos || second < 1)
                return std::nullopt;
            t = { before.substr (0, second), before.substr (second + 1), line.substr (last + 1) };
        }
        if (t.path.empty())
            return std::nullopt;
        return t;
    }

    /** A known row's fields: row := path ";" field1 ";" field2 ";" vendor
        (";" any)*, the name the first of field2, field1 and the path's last
        name that is not empty. */
    struct KnownFields
    {
        std::string_view path, name, vendor;
        bool loaded = false;
    };

    // The name after the last "/" (or "\\"), trailing ones dropped, in one
    // pass whatever their number.
    std::string_view lastComponent (std::string_view path)
    {
        const auto isSlash = [] (char c) { return c == '/' || c == '\\'; };
        auto end = path.size();
        while (end > 0 && isSlash (path[end - 1]))
            --end;
        auto start = end;
        while (start > 0 && ! isSlash (path[start - 1]))
            --start;
        return path.substr (start, end - start);
    }

    std::optional<KnownFields> readKnown (std::string_view line, Fields& f)
    {
        cacheText::splitFieldsInto (line, ';', f);
        if (f.size() < 4)
            return std::nullopt;
        return KnownFields { f[0], ! f[2].empty() ? f[2] : ! f[1].empty() ? f[1] : lastComponent (f[0]), f[3], f.back() == "1" };
    }

    /** The key of a path (PloguePathsSvc::normalizePathKey): a piece of the
        line where it is one, else made in `made`. */
    std::string_view keyOf (std::string_view path, std::string& made)
    {
        const auto key = cacheText::trimmed (path);
        if (key.find ('\\') == std::string_view::npos)
            return key;
        made.assign (key);
        std::replace (made.begin(), made.end(), '\\', '/');
        return made;
    }

    juce::String keyText (std::string_view path)
    {
        std::string made;
        return textOf (keyOf (path, made));
    }

    std::optional<VstCacheSvc::TripleLine> tripleOf (std::string_view line)
    {
        Fields f;
        const auto fields = readTriple (line, f);
        if (! fields)
            return std::nullopt;
        VstCacheSvc::TripleLine t;
        t.path = textOf (fields->path);
        t.size = values::readWrappingInt64 (textOf (fields->size));
        t.modifiedSeconds = values::readWrappingInt64 (textOf (fields->time));
        t.line = VstCacheSvc::formatTripleLine (t.path, t.size, t.modifiedSeconds);
        t.key = keyText (fields->path);
        return t;
    }

    std::optional<VstCacheSvc::KnownRow> knownRowOf (std::string_view line)
    {
        Fields f;
        const auto fields = readKnown (line, f);
        if (! fields)
            return std::nullopt;
        VstCacheSvc::KnownRow r;
        r.path = textOf (fields->path);
        r.name = textOf (fields->name);
        r.vendor = textOf (fields->vendor);
        r.loaded = fields->loaded;
        r.key = keyText (fields->path);
        return r;
    }

    juce::String lineOf (const VstCacheSvc::TripleLine& t)
    {
        return t.line.isNotEmpty() ? t.line : VstCacheSvc::formatTripleLine (t.path, t.size, t.modifiedSeconds);
    }

    std::vector<cachePlans::FileLine<VstCacheSvc::KnownRow>> knownLines (const juce::String& text)
    {
        return cachePlans::fileLines (text, knownRowOf);
    }

} // namespace

std::vector<VstCacheSvc::TripleLine> VstCacheSvc::parseTripleLines (const juce::String& text, juce::StringArray* rejected)
{
    return cachePlans::parseRows (text, rejected, tripleOf);
}

juce::String VstCacheSvc::formatTripleLine (const juce::String& path, juce::int64 size, juce::int64 modifiedSeconds)
{
    return path + juce::String::charToString (PloguePathsSvc::vstTripleSeparator()) + juce::String (size)
           + juce::String::charToString (PloguePathsSvc::vstTripleSeparator()) + juce::String (modifiedSeconds);
}

std::vector<VstCacheSvc::KnownRow> VstCacheSvc::parseKnownRawLines (const juce::String& text, juce::StringArray* rejected)
{
    return cachePlans::parseRows (text, rejected, knownRowOf);
}

void VstCacheSvc::forEachNewKnownRow (const juce::String& text, const std::function<bool (std::string_view key)>& fresh, const std::function<void (KnownRow)>& take)
{
    Fields f;
    std::string made;
    cachePlans::forEachNewRow (
        text, [&] (std::string_view line) -> std::optional<std::string_view>
        {
            const auto r = readKnown (line, f);
            return r ? std::optional<std::string_view> (keyOf (r->path, made)) : std::nullopt;
        },
        knownRowOf, fresh, take);
}

void VstCacheSvc::forEachKnownName (std::string_view text, const std::function<void (std::string_view key, std::string_view name, std::string_view vendor)>& take)
{
    Fields f;
    std::string made;
    cacheText::forEachRawLine (text, [&] (std::string_view raw)
                               {
                                   if (const auto r = readKnown (cacheText::trimmed (raw), f))
                                       take (keyOf (r->path, made), r->name, r->vendor); });
}

bool VstCacheSvc::writeTextFile (const juce::File& file, const juce::String& text)
{
    return cacheText::replaceWithText (file, cacheText::renderForFile (file, text)).ok();
}

VstCacheSvc::VstListResult VstCacheSvc::listPlugins (const VstCachePaths& paths)
{
    cacheText::CacheReads reads;
    return listPlugins (paths, reads);
}

VstCacheSvc::VstListResult VstCacheSvc::listPlugins (const VstCachePaths& paths, cacheText::CacheReads& reads, const std::stop_token& stop)
{
    PluginRows rows;
    listRows (paths, reads, stop, rows);
    VstListResult result;
    result.plugins = rows.take (PluginRows::Order::vst);
    return result;
}

void VstCacheSvc::listRows (const VstCachePaths& paths, cacheText::CacheReads& reads, const std::stop_token& stop, PluginRows& rows)
{
    // Each file read once and its lines walked once, each plug-in's texts
    // pieces of them until it is added.
    const auto fileListText = reads.bytes (paths.fileList);
    const auto filterText = reads.bytes (paths.filter);
    const auto knownText = reads.bytes (paths.known);
    if (stop.stop_requested())
        return;

    cacheText::TextArena madeKeys; // keys with a backslash, made once
    const auto keyFor = [&madeKeys] (std::string_view path)
    {
        std::string made;
        const auto key = keyOf (path, made);
        return key.data() == made.data() ? madeKeys.keep (made) : key;
    };

    // By key, in the order the keys first came: a later line of the file
    // list replaces an earlier one of its key; a known row names the
    // plug-in of its key (when it gives a name) and gives its vendor and
    // whether it loaded, or adds it; then each plug-in whose key the filter
    // holds is excluded. One table of keys serves all three files.
    struct Found
    {
        std::string_view key, name, vendor;
        bool blacklisted = false;
        std::optional<bool> loaded;
    };
    std::vector<Found> found;
    cacheText::KeyTable<size_t> byKey;
    // Sized once: a table or a list that grows moves all it holds each time.
    // The table for the keys of the larger file, which the other's mostly
    // share (one that has more grows once or twice); the list for a plug-in
    // a line.
    const auto fileListLines = reads.mostLines (paths.fileList), knownLines = reads.mostLines (paths.known);
    byKey.reserve (std::max (fileListLines, knownLines));
    found.reserve (fileListLines + knownLines);
    // Each line's key found and hashed as it comes, and its slot asked
    // for, a few lines before the table is changed by it.
    struct Line
    {
        std::string_view key;
        std::uint64_t hash;
        Found row;
    };
    cacheText::HandedBehind<Line> behind;
    const auto lineOf = [&byKey, &behind] (std::string_view key, Found row, auto&& hand)
    {
        const auto hash = byKey.hashOf (key);
        byKey.prefetch (hash);
        behind.push ({ key, hash, row }, hand);
    };
    const auto place = [&] (Line&& l)
    {
        if (const auto [at, added] = byKey.tryEmplace (l.key, found.size(), l.hash); added)
            found.push_back (l.row);
        else
            found[at] = l.row;
    };
    Fields f;
    cacheText::forEachRawLine (fileListText, [&] (std::string_view raw)
                               {
                                   if (const auto t = readTriple (cacheText::trimmed (raw), f))
                                       lineOf (keyFor (t->path), { t->path, lastComponent (t->path), {}, false, std::nullopt }, place); });
    behind.drain (place);
    if (stop.stop_requested())
        return;
    const auto name = [&] (Line&& l)
    {
        if (auto* at = byKey.find (l.key, l.hash))
        {
            auto& p = found[*at];
            if (! l.row.name.empty())
                p.name = l.row.name;
            p.vendor = l.row.vendor;
            p.loaded = l.row.loaded;
            return;
        }
        byKey.tryEmplace (l.key, found.size(), l.hash);
        found.push_back (l.row);
    };
    cacheText::forEachRawLine (knownText, [&] (std::string_view raw)
                               {
                                   if (const auto r = readKnown (cacheText::trimmed (raw), f))
                                       lineOf (keyFor (r->path), { r->path, r->name, r->vendor, false, r->loaded }, name); });
    behind.drain (name);
    cacheText::forEachRawLine (filterText, [&] (std::string_view raw)
                               {
                                   if (const auto t = readTriple (cacheText::trimmed (raw), f))
                                       if (const auto* at = byKey.find (keyFor (t->path)))
                                           found[*at].blacklisted = true; });
    size_t bytes = 0;
    for (const auto& p : found)
        bytes += p.vendor.size() + p.name.size() + p.key.size() + 3;
    rows.reserve (found.size(), bytes);
    for (const auto& p : found)
        rows.add (PluginInfo::vst, p.vendor, p.name, p.key, {}, p.blacklisted, p.loaded);
}

VstCacheSvc::BlacklistWritePlan VstCacheSvc::planBlacklistMerge (const VstCachePaths& paths,
                                                                 const juce::StringArray& selectedKeys,
                                                                 const juce::File& storeFile)
{
    std::map<juce::String, TripleLine> fileListIndex;
    for (auto& t : parseTripleLines (cacheText::readFile (paths.fileList)))
        fileListIndex[t.key] = t;
    const auto filter = cachePlans::fileLines (cacheText::readFile (paths.filter), tripleOf);
    const auto known = knownLines (cacheText::readFile (paths.known));
    const auto filterKeys = cachePlans::keysOf (filter);

    BlacklistWritePlan plan;
    std::set<juce::String> handled;
    std::map<juce::String, TripleLine> added; // std::map over juce::String sorts by code point
    for (const auto& s : selectedKeys)
    {
        if (s.isEmpty())
            continue;
        const auto k = PloguePathsSvc::normalizePathKey (s);
        handled.insert (k);
        if (filterKeys.count (k) > 0 || added.count (k) > 0)
            continue;
        if (auto it = fileListIndex.find (k); it != fileListIndex.end())
        {
            added[k] = it->second;
            continue;
        }
        auto file = juce::File::isAbsolutePath (s) ? juce::File (s) : juce::File();
        if (! file.existsAsFile())
        {
            const auto alt = s.replaceCharacter ('/', juce::File::getSeparatorChar());
            file = juce::File::isAbsolutePath (alt) ? juce::File (alt) : juce::File();
        }
        if (! file.existsAsFile())
        {
            plan.errors.add (s + ": " + "Plugin file not found and not in filelist: " + s);
            handled.erase (k);
            continue;
        }
        TripleLine t;
        t.path = file.getFullPathName().replaceCharacter ('\\', '/');
        t.size = file.getSize();
        t.modifiedSeconds = file.getLastModificationTime().toMilliseconds() / 1000;
        t.line = formatTripleLine (t.path, t.size, t.modifiedSeconds);
        t.key = PloguePathsSvc::normalizePathKey (t.path);
        if (filterKeys.count (t.key) == 0)
            added[t.key] = t;
    }

    // The filter's lines stay as they are, where they are; the new ones
    // follow them, in key order.
    juce::StringArray filterLines;
    for (const auto& l : filter)
        filterLines.add (l.text);
    for (const auto& [k, t] : added)
        filterLines.add (lineOf (t));
    plan.filterText = cacheText::joinLines (filterLines);
    // Where each removed row stood, among the rows already out of the file.
    RestorableLookup stored (storeFile, {}, "vst_x64", {});
    std::vector<cachePlans::AbsentRow> absent;
    for (auto& [key, row] : cachePlans::absentRowsOf (stored, cachePlans::keysOf (known), [] (const juce::String& l)
                                                      { return parseKnownRawLines (l); }))
        absent.push_back (std::move (row));
    plan.knownText = cachePlans::knownTextWithout (known, absent, handled, plan.removedKnown, plan.removedPlaces);
    return plan;
}

VstCacheSvc::RestoreWritePlan VstCacheSvc::planRestore (const VstCachePaths& paths, const juce::StringArray& selectedKeys, const juce::File& storeFile, const juce::File& backupsDir, const juce::File& legacyBackupsDir)
{
    RestoreWritePlan plan;
    RestorableLookup stored (storeFile, backupsDir, "vst_x64", legacyBackupsDir);
    cachePlans::planRestore (
        cachePlans::fileLines (cacheText::readFile (paths.filter), tripleOf),
        knownLines (cacheText::readFile (paths.known)),
        selectedKeys,
        [] (const juce::String& s)
        { return PloguePathsSvc::normalizePathKey (s); },
        stored,
        [] (const juce::String& l)
        { return parseKnownRawLines (l); },
        plan);
    return plan;
}

lang::Outcome<juce::File> VstCacheSvc::backupCacheFile (const juce::File& source, const juce::File& backupsDir, const juce::String& baseName, juce::Time now)
{
    using Backup = lang::Outcome<juce::File>;
    if (! backupsDir.isDirectory())
        if (const auto made = backupsDir.createDirectory(); made.failed())
            return Backup::failure ("cannot create the folder " + backupsDir.getFullPathName() + ": " + made.getErrorMessage());

    // Read as the caches are read: no link followed, no FIFO waited on.
    const auto read = platform::files::readRegularFile (source, { cacheText::maxCacheFileBytes, true });
    if (! read.ok() && read.kind() != platform::files::ReadStatus::missing)
        return Backup::failure ("cannot read " + read.errorText());
    const juce::MemoryBlock none; // a missing cache is backed up as an empty one
    const auto& bytes = read.ok() ? read->bytes : none;

    const auto stamp = RestorableStore::isoStamp (now).replaceCharacters (":.", "--");
    auto backup = backupsDir.getChildFile (baseName + "." + stamp + ".cache");
    for (int n = 2; backup.exists(); ++n)
        backup = backupsDir.getChildFile (baseName + "." + stamp + "-" + juce::String (n) + ".cache");

    if (const auto written = platform::files::replaceFileAtomically (backup, bytes.getData(), bytes.getSize()); ! written.ok())
        return written.failedAs<juce::File>();
    // Compared by size first: JUCE compares two empty blocks through a null pointer.
    const auto written = platform::files::readRegularFile (backup, { cacheText::maxCacheFileBytes, true });
    if (! written.ok())
        return Backup::failure ("cannot read back " + written.errorText());
    const auto& back = written->bytes;
    if (back.getSize() != bytes.getSize() || (bytes.getSize() > 0 && std::memcmp (back.getData(), bytes.getData(), bytes.getSize()) != 0))
        return Backup::failure (backup.getFullPathName() + " did not read back as written");
    return backup;
}
} // namespace tvr
