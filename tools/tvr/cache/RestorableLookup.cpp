#include "tools/tvr/cache/RestorableLookup.h"

#include "tools/tvr/cache/AuCacheSvc.h"
#include "tools/tvr/cache/CacheText.h"
#include "tools/tvr/cache/VstCacheSvc.h"

#include <algorithm>

namespace tvr
{
namespace
{
    const char* storeName = "restorable-known.json";
} // namespace

RestorableLookup::RestorableLookup (juce::File storeFile, juce::File backupsFolder, juce::String base, juce::File legacyBackupsDir)
    : baseName (std::move (base)), backupsDir (std::move (backupsFolder))
{
    store.file = std::move (storeFile);
    if (backupsDir == juce::File())
        return;
    const auto storeFolder = store.file.getParentDirectory();
    for (const auto& c : { backupsDir.getSiblingFile ("PellwinBackups"), backupsDir.getSiblingFile ("DornvaleBackups"), legacyBackupsDir })
    {
        if (c.getFullPathName().isEmpty())
            continue;
        // The older tools' folders, each once (the legacy argument is
        // usually one of them), searched in this order.
        if (std::find (olderFolders.begin(), olderFolders.end(), c) == olderFolders.end())
            olderFolders.push_back (c);
        if (c == storeFolder || c.getChildFile (storeName) == store.file)
            continue;
        if (std::none_of (olderStores.begin(), olderStores.end(), [&] (const Store& s)
                          { return s.file == c.getChildFile (storeName); }))
            olderStores.push_back ({ c.getChildFile (storeName) });
    }
}

RestorableLookup::Store& RestorableLookup::load (Store& s)
{
    if (std::exchange (s.read, true) || s.file == juce::File())
        return s;
    // An unreadable store answers nothing, as an empty one does.
    const auto members = RestorableStore::readMembers (s.file);
    if (! members.ok())
        return s;
    members->forEach ([&s] (const juce::String& key, const juce::var& value)
                      {
                          if (auto e = RestorableStore::entryOf (value))
                          {
                              s.byKey[key] = s.rows.size();
                              s.rows.push_back ({ key, std::move (*e) });
                          } });
    return s;
}

const std::vector<std::pair<juce::String, RestorableStore::Entry>>& RestorableLookup::storedRows()
{
    return load (store).rows;
}

std::optional<RestorableStore::Entry> RestorableLookup::findIn (Store& s, const juce::String& key)
{
    load (s);
    if (const auto found = s.byKey.find (key); found != s.byKey.end())
        return s.rows[found->second].second;
    return std::nullopt;
}

RestorableLookup::Backups& RestorableLookup::backupsOf (const juce::File& folder)
{
    auto& b = backups[folder.getFullPathName()];
    if (std::exchange (b.listed, true))
        return b;
    b.folder = folder;
    if (! folder.isDirectory())
        return b;
    for (const auto& f : folder.findChildFiles (juce::File::findFiles, false, "*.cache"))
    {
        const auto name = f.getFileName();
        if (name.startsWith (baseName + ".") && name.endsWith (".cache"))
            b.files.add (f);
    }
    // Each file's time asked once, not once per comparison.
    std::vector<std::pair<juce::int64, int>> order;
    for (int i = 0; i < b.files.size(); ++i)
        order.push_back ({ b.files.getReference (i).getLastModificationTime().toMilliseconds(), i });
    std::stable_sort (order.begin(), order.end(), [] (const auto& x, const auto& y)
                      { return x.first > y.first; });
    juce::Array<juce::File> newestFirst;
    for (const auto& [t, i] : order)
        newestFirst.add (b.files.getReference (i));
    b.files.swapWith (newestFirst);
    return b;
}

std::optional<RestorableStore::Entry> RestorableLookup::findIn (Backups& b, const juce::String& key)
{
    if (key.isEmpty())
        return std::nullopt;
    for (;;)
    {
        if (const auto found = b.rows.find (key); found != b.rows.end())
            return found->second;
        if (b.read >= b.files.size())
            return std::nullopt;
        // A newer file read earlier keeps its row of a key: this one is older.
        const auto text = cacheText::readFile (b.files.getReference (b.read++));
        if (baseName.startsWith ("au_"))
        {
            for (const auto& row : AuCacheSvc::parseAuKnownRawLines (text))
                b.rows.emplace (row.key, RestorableStore::Entry { row.key, row.rawLine, row.name, row.vendor, {}, {} });
        }
        else
        {
            for (const auto& row : VstCacheSvc::parseKnownRawLines (text))
                b.rows.emplace (row.key, RestorableStore::Entry { row.path, row.rawLine, row.name, row.vendor, {}, {} });
        }
    }
}

std::optional<RestorableStore::Entry> RestorableLookup::findInBackups (const juce::File& folder, const juce::String& key)
{
    return findIn (backupsOf (folder), key);
}

std::optional<RestorableStore::Entry> RestorableLookup::find (const juce::String& key)
{
    if (auto e = findIn (store, key))
        return e;
    for (auto& older : olderStores)
        if (auto e = findIn (older, key))
            return e;
    if (backupsDir != juce::File())
        if (auto e = findIn (backupsOf (backupsDir), key))
            return e;
    for (const auto& folder : olderFolders)
        if (folder != backupsDir)
            if (auto e = findIn (backupsOf (folder), key))
                return e;
    return std::nullopt;
}
} // namespace tvr
