#pragma once

#include "lang/Limit.h"
#include "tools/tvr/cache/KeyTable.h"
#include "tools/tvr/cache/RestorableStore.h"

#include <juce_core/juce_core.h>

#include <deque>
#include <map>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tvr
{
/** The most bytes of dated backups that one lookup (so one listing, one
    plan) reads, of all the folders together: four caches of the largest
    size the tool reads. The backups are read newest first; one that would
    pass the bound is not read, nor any after it, and the lookup says so. */
inline constexpr lang::Limit<juce::int64> maxBackupBytes { "maxBackupBytes", 4 * cacheText::maxCacheFileBytes.value };

/** The rows to put back for any number of keys, each found as
    RestorableStore::resolveKnownLineToRestore finds it (the store, the
    older stores, the tool's backups newest first, then the older tools'
    backups), with every store and every backup read at most once however
    many keys are asked for: a listing or a plan makes one and asks it for
    each of its keys. What it has not needed it does not read, and it reads
    no more than `backupBytes` of backups. A stop asked ends its reading:
    it then answers from what it has read. One thread at a time. */
class RestorableLookup
{
public:
    /** What a lookup keeps of each row it reads: the whole entry, or only
        its name and vendor, for a listing, which shows them and nothing
        else (its rows' lines and places would be most of its memory). */
    enum class Keeps
    {
        wholeRows,
        namesOnly
    };

    /** baseName: "vst_x64" or "au_x64", the backups searched and the row
        form they are read with. */
    RestorableLookup (juce::File storeFile, juce::File backupsDir, juce::String baseName, juce::File legacyBackupsDir,
                      std::stop_token stop = {}, lang::Limit<juce::int64> backupBytes = maxBackupBytes, Keeps keeps = Keeps::wholeRows);

    std::optional<RestorableStore::Entry> find (const juce::String& key);

    /** A row where the lookup keeps it, with its key's text: valid while
        the lookup lives, for a caller that reads a field or two of many
        rows. Both null when none was found. */
    struct Row
    {
        const juce::String* key = nullptr;
        const RestorableStore::Entry* entry = nullptr;
    };

    /** The row find (key) answers, found by the key's UTF-8 bytes. */
    Row findRow (std::string_view key);

    /** The rows the store holds, each with its key, in the store's order. */
    const std::vector<std::pair<juce::String, RestorableStore::Entry>>& storedRows();

    /** The newest backup's row of the key among the folder's backups alone. */
    std::optional<RestorableStore::Entry> findInBackups (const juce::File& folder, const juce::String& key);

    /** What the user is to be told of the reading: the backups it left
        unread for the bound on their bytes. */
    const juce::StringArray& getNotices() const noexcept { return notices; }

private:
    /** One store file's rows, read at the first need. */
    struct Store
    {
        juce::File file;
        bool read = false;
        std::vector<std::pair<juce::String, RestorableStore::Entry>> rows;
        cacheText::KeyTable<size_t> byKey; // by the bytes of the rows' own keys
    };

    /** One folder's backups of baseName, listed and ordered at the first
        need and read newest first, each only when no newer one held the key
        asked for: `rows` holds the newest row of every key read so far. */
    struct Backups
    {
        juce::File folder;
        juce::Array<juce::File> files;
        int read = 0;
        std::deque<std::pair<juce::String, RestorableStore::Entry>> rows; // which stay where they are as more come
        cacheText::KeyTable<size_t> rowOf; // by the bytes of the rows' own keys
    };

    Store& load (Store& store);
    Row findIn (Store& store, std::string_view key);
    Row findIn (Backups& backups, std::string_view key);
    Backups& backupsOf (const juce::File& folder);

    /** Whether the backup may be read within the bound; the first that may
        not ends the reading of backups, and is said. */
    bool mayRead (const juce::File& backup);

    /** The entry as this lookup keeps it. */
    RestorableStore::Entry kept (RestorableStore::Entry e) const;

    juce::String baseName;
    Keeps keeps;
    juce::File backupsDir;
    std::stop_token stop;
    lang::Limit<juce::int64> backupBytes;
    juce::int64 backupBytesRead = 0;
    bool backupsSpent = false;
    juce::StringArray notices;
    Store store;
    std::vector<Store> olderStores; // in the order they are asked
    std::vector<juce::File> olderFolders; // whose backups are searched after the tool's own
    std::deque<Backups> backups; // each folder's, as first asked
    std::vector<Backups*> searched; // the folders find searches, in order; made at its first call
};
} // namespace tvr
