#pragma once

#include "lang/Limit.h"
#include "tools/tvr/cache/KeyTable.h"
#include "tools/tvr/cache/RestorableStore.h"

#include <juce_core/juce_core.h>

#include <cstdint>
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
        else (its rows' lines and places would be most of its memory): their
        bytes, copied out of the files, which are let go once read. */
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

    /** A row's key, name and vendor, as a lookup that keeps names alone
        keeps them: UTF-8, valid while the lookup lives. */
    struct Names
    {
        std::string_view key, name, vendor;
    };

    /** The hash a key is found by. */
    static std::uint64_t hashOf (std::string_view key) noexcept { return cacheText::KeyTable<size_t>::hashOf (key); }

    /** The names of the row find (key) answers, found by the key's UTF-8
        bytes and their hash (hashOf), for a lookup that keeps names alone;
        null when none was found. */
    const Names* findNames (std::string_view key, std::uint64_t hash);

    /** Asks for what a look-up of a key of this hash will read first to be
        brought into the cache, for a caller that will look it up a little
        later. */
    void prefetch (std::uint64_t hash) const noexcept;

    /** The rows the store holds, each with its key, in the store's order. */
    const std::vector<std::pair<juce::String, RestorableStore::Entry>>& storedRows();

    /** The newest backup's row of the key among the folder's backups alone. */
    std::optional<RestorableStore::Entry> findInBackups (const juce::File& folder, const juce::String& key);

    /** What the user is to be told of the reading: the backups it left
        unread for the bound on their bytes. */
    const juce::StringArray& getNotices() const noexcept { return notices; }

private:
    /** Where a table finds a key's row among the rows, or that its member
        holds none. */
    static constexpr size_t noRow = SIZE_MAX;

    /** One store file's rows, read at the first need. */
    struct Store
    {
        juce::File file;
        bool read = false;
        std::vector<std::pair<juce::String, RestorableStore::Entry>> rows; // whole rows
        std::vector<Names> names; // or names alone
        cacheText::KeyTable<size_t> byKey; // by the bytes of the rows' own keys
    };

    /** One folder's backups of baseName, listed and ordered at the first
        need and read newest first, each only when no newer one held the key
        asked for: the rows hold the newest row of every key read so far. */
    struct Backups
    {
        juce::File folder;
        juce::Array<juce::File> files;
        int read = 0;
        std::deque<std::pair<juce::String, RestorableStore::Entry>> rows; // which stay where they are as more come
        std::deque<Names> names; // or names alone
        cacheText::KeyTable<size_t> rowOf; // by the bytes of the rows' own keys
    };

    /** A row found: where it is kept, as this lookup keeps them. */
    struct Found
    {
        const RestorableStore::Entry* entry = nullptr;
        const Names* names = nullptr;

        explicit operator bool() const noexcept { return entry != nullptr || names != nullptr; }
    };

    Store& load (Store& store);
    Found findIn (Store& store, std::string_view key, std::uint64_t hash);
    Found findIn (Backups& backups, std::string_view key, std::uint64_t hash);
    Found findAnywhere (std::string_view key, std::uint64_t hash);
    Backups& backupsOf (const juce::File& folder);

    /** Reads the next backup of the folder into its rows. */
    void readBackup (Backups& backups);

    /** Whether the backup may be read within the bound; the first that may
        not ends the reading of backups, and is said. */
    bool mayRead (const juce::File& backup);

    juce::String baseName;
    Keeps keeps;
    juce::File backupsDir;
    std::stop_token stop;
    lang::Limit<juce::int64> backupBytes;
    juce::int64 backupBytesRead = 0;
    bool backupsSpent = false;
    juce::StringArray notices;
    cacheText::TextArena namesBytes; // the names' bytes, of a lookup that keeps them alone
    Store store;
    std::vector<Store> olderStores; // in the order they are asked
    std::vector<juce::File> olderFolders; // whose backups are searched after the tool's own
    std::deque<Backups> backups; // each folder's, as first asked
    std::vector<Backups*> searched; // the folders find searches, in order; made at its first call
};
} // namespace tvr
