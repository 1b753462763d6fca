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

RestorableLookup::RestorableLookup (juce::File storeFile, juce::File backupsFolder, juce::String base, juce::File legacyBackupsDir,
                                    std::stop_token stopToken, lang::Limit<juce::int64> bound, Keeps kept)
    : baseName (std::move (base)), keeps (kept), backupsDir (std::move (backupsFolder)), stop (std::move (stopToken)), backupBytes (bound)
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
    if (s.read || stop.stop_requested())
        return s;
    s.read = true;
    if (s.file == juce::File())
        return s;
    // Read as RestorableStore::readMembers reads it, without keeping its
    // values: a repeated key keeps its first place and takes the later
    // value, which may be no row at all.
    if (keeps == Keeps::namesOnly)
    {
        // A listing's lookup keeps of each member its key and names, their
        // bytes copied out of the store's text, which goes once it is read.
        // Each member's bytes kept as it comes, and its slot asked for a few
        // members before the table takes it.
        struct Member
        {
            std::string_view key;
            std::uint64_t hash;
            size_t row;
        };
        cacheText::HandedBehind<Member> behind;
        // Room for members of 256 bytes (the tool writes the row's line, its
        // key twice, its names and the time of each, with the members'
        // names: some 200 bytes at the least), so that the list seldom moves
        // as it grows, without room never used; the table of their keys
        // likewise.
        const auto members = (size_t) std::max<juce::int64> (s.file.getSize(), 0) / 256 + 16;
        s.names.reserve (members);
        s.byKey.reserve (members);
        const auto take = [&s] (Member&& m)
        {
            if (const auto [at, added] = s.byKey.tryEmplace (m.key, m.row, m.hash); ! added)
                at = m.row;
        };
        const auto visited = RestorableStore::visitMemberNames (s.file, [&] (std::string_view key, const RestorableStore::Names* n)
                                                                {
                                                                    key = namesBytes.keep (key);
                                                                    const auto row = n != nullptr ? s.names.size() : noRow;
                                                                    if (n != nullptr)
                                                                        s.names.push_back ({ key, namesBytes.keep (n->name), namesBytes.keep (n->vendor) });
                                                                    const auto hash = hashOf (key);
                                                                    s.byKey.prefetch (hash);
                                                                    behind.push ({ key, hash, row }, take); });
        behind.drain (take);
        // An unreadable store answers nothing, as an empty one does.
        if (! visited.ok())
        {
            s.names.clear();
            s.byKey = {};
        }
        return s;
    }
    std::vector<std::pair<juce::String, std::optional<RestorableStore::Entry>>> read;
    decltype (s.byKey) at;
    const auto visited = RestorableStore::visitMembers (s.file, [&] (const juce::String& key, juce::var value)
                                                        {
                                                            // The table holds the key's bytes, which its copy in `read` keeps.
                                                            if (const auto* first = at.find (cacheText::bytesOf (key)))
                                                            {
                                                                read[*first].second = RestorableStore::entryOf (value);
                                                                return;
                                                            }
                                                            read.push_back ({ key, RestorableStore::entryOf (value) });
                                                            at.tryEmplace (cacheText::bytesOf (read.back().first), read.size() - 1); });
    if (! visited.ok())
        return s;
    s.rows.reserve (read.size());
    for (auto& [key, e] : read)
        if (e)
            s.rows.push_back ({ std::move (key), std::move (*e) });
    // Every member a row: each key's first place is its row's.
    if (s.rows.size() == read.size())
        s.byKey = std::move (at);
    else
    {
        s.byKey.reserve (s.rows.size());
        for (size_t i = 0; i < s.rows.size(); ++i)
            s.byKey.tryEmplace (cacheText::bytesOf (s.rows[i].first), i);
    }
    return s;
}

const std::vector<std::pair<juce::String, RestorableStore::Entry>>& RestorableLookup::storedRows()
{
    return load (store).rows;
}

RestorableLookup::Found RestorableLookup::findIn (Store& s, std::string_view key, std::uint64_t hash)
{
    load (s);
    const auto* at = s.byKey.find (key, hash);
    if (at == nullptr || *at == noRow)
        return {};
    if (keeps == Keeps::namesOnly)
        return { nullptr, &s.names[*at] };
    return { &s.rows[*at].second, nullptr };
}

RestorableLookup::Backups& RestorableLookup::backupsOf (const juce::File& folder)
{
    for (auto& known : backups)
        if (known.folder == folder)
            return known;
    auto& b = backups.emplace_back();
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

RestorableLookup::Found RestorableLookup::findIn (Backups& b, std::string_view key, std::uint64_t hash)
{
    if (key.empty())
        return {};
    for (;;)
    {
        if (const auto* at = b.rowOf.find (key, hash))
        {
            if (keeps == Keeps::namesOnly)
                return { nullptr, &b.names[*at] };
            return { &b.rows[*at].second, nullptr };
        }
        if (b.read >= b.files.size() || stop.stop_requested() || ! mayRead (b.files.getReference (b.read)))
            return {};
        readBackup (b);
    }
}

void RestorableLookup::readBackup (Backups& b)
{
    // A newer file read earlier, or an earlier line of this one, keeps its
    // row of a key. A row's key is the text of the bytes its line's key is
    // found by, so the rows' own table tells which keys are new.
    const auto& file = b.files.getReference (b.read++);
    const bool au = baseName.startsWith ("au_");
    if (keeps == Keeps::namesOnly)
    {
        // Read where its bytes lie, and of each new row only its names kept.
        const auto text = cacheText::readCacheFileText (file);
        if (! text.ok())
            return;
        const auto take = [&] (std::string_view key, std::string_view name, std::string_view vendor)
        {
            if (b.rowOf.contains (key))
                return;
            const auto& names = b.names.emplace_back (Names { namesBytes.keep (key), namesBytes.keep (name), namesBytes.keep (vendor) });
            b.rowOf.tryEmplace (names.key, b.names.size() - 1);
        };
        if (au)
            AuCacheSvc::forEachKnownName (text->utf8(), take);
        else
            VstCacheSvc::forEachKnownName (text->utf8(), take);
        return;
    }
    const auto text = cacheText::readFile (file);
    const auto fresh = [&b] (std::string_view k) { return ! b.rowOf.contains (k); };
    const auto take = [&b] (juce::String rowKey, RestorableStore::Entry e)
    {
        const auto& row = b.rows.emplace_back (std::move (rowKey), std::move (e));
        b.rowOf.tryEmplace (cacheText::bytesOf (row.first), b.rows.size() - 1);
    };
    if (au)
        AuCacheSvc::forEachNewKnownRow (text, fresh, [&] (AuCacheSvc::AuKnownRow row)
                                        { take (row.key, { row.key, row.rawLine, row.name, row.vendor, {}, {} }); });
    else
        VstCacheSvc::forEachNewKnownRow (text, fresh, [&] (VstCacheSvc::KnownRow row)
                                         { take (row.key, { row.path, row.rawLine, row.name, row.vendor, {}, {} }); });
}

bool RestorableLookup::mayRead (const juce::File& backup)
{
    if (backupsSpent)
        return false;
    // Counted as the file's size before it is read; a file that grows
    // meanwhile is still read within the bound of one cache.
    if (const auto size = backup.getSize(); backupBytesRead + size <= backupBytes.value)
    {
        backupBytesRead += size;
        return true;
    }
    backupsSpent = true;
    notices.add (backupBytes.errorText (backup.getParentDirectory().getFileName() + "/" + backup.getFileName()
                                        + " and the older backups were not read: with it, the backups read would pass the "
                                        + juce::String (backupBytes.value) + " bytes that one listing or change reads"));
    return false;
}

namespace
{
    /** The entry of a row found, as the lookup keeps it. */
    std::optional<RestorableStore::Entry> entryOf (const RestorableStore::Entry* entry, const RestorableLookup::Names* names)
    {
        if (entry != nullptr)
            return *entry;
        if (names != nullptr)
            return RestorableStore::Entry { {}, {}, cacheText::textOf (names->name), cacheText::textOf (names->vendor), {}, {} };
        return std::nullopt;
    }
} // namespace

std::optional<RestorableStore::Entry> RestorableLookup::findInBackups (const juce::File& folder, const juce::String& key)
{
    const auto bytes = cacheText::bytesOf (key);
    const auto found = findIn (backupsOf (folder), bytes, hashOf (bytes));
    return entryOf (found.entry, found.names);
}

std::optional<RestorableStore::Entry> RestorableLookup::find (const juce::String& key)
{
    const auto bytes = cacheText::bytesOf (key);
    const auto found = findAnywhere (bytes, hashOf (bytes));
    return entryOf (found.entry, found.names);
}

const RestorableLookup::Names* RestorableLookup::findNames (std::string_view key, std::uint64_t hash)
{
    return findAnywhere (key, hash).names;
}

void RestorableLookup::prefetch (std::uint64_t hash) const noexcept
{
    // The store answers most keys, and is read at the first.
    store.byKey.prefetch (hash);
}

RestorableLookup::Found RestorableLookup::findAnywhere (std::string_view key, std::uint64_t hash)
{
    if (const auto found = findIn (store, key, hash))
        return found;
    for (auto& older : olderStores)
        if (const auto found = findIn (older, key, hash))
            return found;
    // The folders found once, not at every key.
    if (searched.empty())
    {
        if (backupsDir != juce::File())
            searched.push_back (&backupsOf (backupsDir));
        for (const auto& folder : olderFolders)
            if (folder != backupsDir)
                searched.push_back (&backupsOf (folder));
    }
    for (auto* b : searched)
        if (const auto found = findIn (*b, key, hash))
            return found;
    return {};
}
} // namespace tvr
