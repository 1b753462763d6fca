#include "tools/tvr/cache/VstCacheSvc.h"

#include "engine/values/LeadingInt.h"
#include "platform/SafeFiles.h"
#include "tools/tvr/cache/CachePlans.h"
#include "tools/tvr/cache/CacheText.h"

#include <cstring>
#include <map>
#include <set>

namespace tvr
{
namespace
{
    std::optional<VstCacheSvc::TripleLine> parseTriple (const juce::String& line)
    {
        juce::String path, size, time;
        if (line.containsChar ('|'))
        {
            const auto f = cacheText::splitFields (line, '|');
            if (f.size() < 3)
                return std::nullopt;
            path = f[0];
            size = f[1];
            time = f[2];
        }
        else
        {
            const auto last = line.lastIndexOfChar (':');
            if (last < 1)
                return std::nullopt;
            const auto before = line.substring (0, last);
            const auto second = before.lastIndexOfChar (':');
            if (second < 1)
                return std::nullopt;
            path = before.substring (0, second);
            size = before.substring (second + 1);
            time = line.substring (last + 1);
        }
        if (path.isEmpty())
            return std::nullopt;
        VstCacheSvc::TripleLine t;
        t.path = path;
        t.size = values::readWrappingInt64 (size);
        t.modifiedSeconds = values::readWrappingInt64 (time);
        t.line = VstCacheSvc::formatTripleLine (t.path, t.size, t.modifiedSeconds);
        t.key = PloguePathsSvc::normalizePathKey (path);
        return t;
    }

    // The name after the last "/" (or "\\"), trailing ones dropped, in one
    // pass whatever their number.
    juce::String lastComponent (const juce::String& path)
    {
        const auto trimmed = path.replaceCharacter ('\\', '/').trimCharactersAtEnd ("/");
        return trimmed.fromLastOccurrenceOf ("/", false, false);
    }

    juce::String lineOf (const VstCacheSvc::TripleLine& t)
    {
        return t.line.isNotEmpty() ? t.line : VstCacheSvc::formatTripleLine (t.path, t.size, t.modifiedSeconds);
    }

    std::vector<cachePlans::FileLine<VstCacheSvc::KnownRow>> knownLines (const juce::String& text)
    {
        return cachePlans::fileLines (text, [] (const juce::String& l)
                                      { return VstCacheSvc::parseKnownRawLines (l); });
    }
} // namespace

std::vector<VstCacheSvc::TripleLine> VstCacheSvc::parseTripleLines (const juce::String& text, juce::StringArray* rejected)
{
    return cachePlans::parseRows (text, rejected, parseTriple);
}

juce::String VstCacheSvc::formatTripleLine (const juce::String& path, juce::int64 size, juce::int64 modifiedSeconds)
{
    return path + juce::String::charToString (PloguePathsSvc::vstTripleSeparator()) + juce::String (size)
           + juce::String::charToString (PloguePathsSvc::vstTripleSeparator()) + juce::String (modifiedSeconds);
}

std::vector<VstCacheSvc::KnownRow> VstCacheSvc::parseKnownRawLines (const juce::String& text, juce::StringArray* rejected)
{
    return cachePlans::parseRows (text, rejected, [] (const juce::String& line) -> std::optional<KnownRow>
                                  {
                                      const auto f = cacheText::splitFields (line, ';');
                                      if (f.size() < 4)
                                          return std::nullopt;
                                      KnownRow r;
                                      r.path = f[0];
                                      r.name = f[2].isNotEmpty() ? f[2] : f[1].isNotEmpty() ? f[1]
                                                                                            : lastComponent (f[0]);
                                      r.vendor = f[3];
                                      r.loaded = f[f.size() - 1] == "1";
                                      r.rawLine = line;
                                      r.key = PloguePathsSvc::normalizePathKey (r.path);
                                      return r;
                                  });
}

bool VstCacheSvc::writeTextFile (const juce::File& file, const juce::String& text)
{
    return cacheText::replaceWithText (file, cacheText::renderForFile (file, text));
}

VstCacheSvc::VstListResult VstCacheSvc::listPlugins (const VstCachePaths& paths)
{
    cacheText::CacheReads reads;
    return listPlugins (paths, reads);
}

VstCacheSvc::VstListResult VstCacheSvc::listPlugins (const VstCachePaths& paths, cacheText::CacheReads& reads)
{
    const auto fileList = parseTripleLines (reads.text (paths.fileList));
    const auto filter = parseTripleLines (reads.text (paths.filter));
    const auto known = parseKnownRawLines (reads.text (paths.known));

    const auto filterKeys = cachePlans::keysOf (filter);

    std::map<juce::String, PluginInfo, ByCodePoint> byKey;
    for (const auto& t : fileList)
    {
        PluginInfo p;
        p.key = p.path = t.path;
        p.name = lastComponent (t.path);
        p.format = PluginInfo::vst;
        p.blacklisted = filterKeys.count (t.key) > 0;
        byKey[t.key] = p;
    }
    for (const auto& r : known)
    {
        if (auto it = byKey.find (r.key); it != byKey.end())
        {
            if (r.name.isNotEmpty())
                it->second.name = r.name;
            it->second.vendor = r.vendor;
            it->second.loaded = r.loaded;
            continue;
        }
        PluginInfo p;
        p.key = p.path = r.path;
        p.name = r.name;
        p.vendor = r.vendor;
        p.format = PluginInfo::vst;
        p.blacklisted = filterKeys.count (r.key) > 0;
        p.loaded = r.loaded;
        byKey[r.key] = p;
    }

    VstListResult result;
    result.plugins.ensureStorageAllocated ((int) byKey.size());
    for (auto& [k, p] : byKey)
        result.plugins.add (std::move (p));
    sortByText (result.plugins, [] (const PluginInfo& p)
                { return p.key; });
    return result;
}

VstCacheSvc::BlacklistWritePlan VstCacheSvc::planBlacklistMerge (const VstCachePaths& paths,
                                                                 const juce::StringArray& selectedKeys,
                                                                 const juce::File& storeFile)
{
    std::map<juce::String, TripleLine> fileListIndex;
    for (auto& t : parseTripleLines (cacheText::readFile (paths.fileList)))
        fileListIndex[t.key] = t;
    const auto filter = cachePlans::fileLines (cacheText::readFile (paths.filter), [] (const juce::String& l)
                                               { return parseTripleLines (l); });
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
        cachePlans::fileLines (cacheText::readFile (paths.filter), [] (const juce::String& l)
                               { return parseTripleLines (l); }),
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

juce::File VstCacheSvc::backupCacheFile (const juce::File& source, const juce::File& backupsDir, const juce::String& baseName, juce::Time now)
{
    if (! backupsDir.isDirectory() && ! backupsDir.createDirectory().wasOk())
        return {};

    // Read as the caches are read: no link followed, no FIFO waited on.
    const auto read = platform::files::readRegularFile (source, { cacheText::maxCacheFileBytes, true });
    if (read.status != platform::files::ReadStatus::ok && read.status != platform::files::ReadStatus::missing)
        return {};
    const auto& bytes = read.bytes;

    const auto stamp = RestorableStore::isoStamp (now).replaceCharacters (":.", "--");
    auto backup = backupsDir.getChildFile (baseName + "." + stamp + ".cache");
    for (int n = 2; backup.exists(); ++n)
        backup = backupsDir.getChildFile (baseName + "." + stamp + "-" + juce::String (n) + ".cache");

    if (! platform::files::replaceFileAtomically (backup, bytes.getData(), bytes.getSize()))
        return {};
    // Compared by size first: JUCE compares two empty blocks through a null pointer.
    const auto written = platform::files::readRegularFile (backup, { cacheText::maxCacheFileBytes, true });
    const auto& back = written.bytes;
    if (! written.ok() || back.getSize() != bytes.getSize()
        || (bytes.getSize() > 0 && std::memcmp (back.getData(), bytes.getData(), bytes.getSize()) != 0))
        return {};
    return backup;
}
} // namespace tvr
