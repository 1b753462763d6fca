#pragma once

#include "engine/lang/Outcome.h"
#include "tools/tvr/cache/PluginInfo.h"

#include <juce_core/juce_core.h>

#include <optional>
#include <utility>
#include <vector>

namespace tvr
{
/** The known-list rows that blacklists removed, kept in
    restorable-known.json so that a restore can put back exactly that row,
    with the older stores and the dated backups as fall-backs. */
class RestorableStore
{
public:
    struct Entry
    {
        juce::String path; // the VST path, or an AU's identity key
        juce::String line; // the removed known-list row, verbatim
        juce::String name, vendor;
        juce::String savedAt; // ISO 8601, in the file only
        std::optional<RowPlace> place; // where the row stood; none from backups and older stores
    };

    /** The store's object; empty when the file is missing, does not parse or
        is not an object. */
    static juce::var loadRestorable (const juce::File& storeFile);

    /** Replaces the store atomically with the object as one line of JSON and
        CR LF. A failed write says why, in the system's words. */
    static lang::Outcome<bool> saveRestorable (const juce::File& storeFile, const juce::var& object);

    /** Records removed rows (key, entry with its place) stamped `now`, and
        the cache files (by name) a change makes where there were none, then
        reads the store back. Success only when everything reads back as
        written; nothing to record is success without touching the file. An
        unreadable store is moved aside first, never overwritten: the success
        then carries why it could not be read and where it went. A failure
        says why, each reason with the file it is about. */
    static lang::Outcome<bool> rememberRemovedKnown (const juce::File& storeFile,
                                      const std::vector<std::pair<juce::String, Entry>>& removed,
                                      juce::Time now,
                                      const juce::StringArray& madeCaches = {});

    /** Forgets the keys, and the cache files (by name) a change removed; the
        file is written only when one was stored. An unreadable store is
        left as it is, the success carrying why it could not be read. A
        failure says why a needed write failed. */
    static lang::Outcome<bool> forgetRestorableKeys (const juce::File& storeFile, const juce::StringArray& keys,
                                      const juce::StringArray& removedCaches = {});

    /** The cache files (by name) the tool made where there were none and
        that are there still: a change that leaves one empty removes it, so
        that the engine folder holds no file it did not have. */
    static juce::StringArray madeCaches (const juce::File& storeFile);

    /** The store's member that lists them. No plug-in key starts with a
        blank (keys are trimmed), so it is never taken for one. */
    static constexpr const char* madeCachesMember = " madeCaches";

    /** The newest backup of `baseName` ("vst_x64", "au_x64") in the folder
        that holds the key. */
    static std::optional<Entry> findKnownLineInBackups (const juce::File& backupsDir, const juce::String& key, const juce::String& baseName);

    /** The row to put back for a key: the store, the older stores, then the
        backups, newest first. */
    static std::optional<Entry> resolveKnownLineToRestore (const juce::String& key, const juce::File& storeFile, const juce::File& backupsDir, const juce::String& baseName, const juce::File& legacyBackupsDir);

    /** The moment in the store's and the backup names' form, e.g.
        2026-03-05T14:07:09.123+01:00 (local time). */
    static juce::String isoStamp (juce::Time t);

    /** Where an unreadable store is moved aside to. */
    static juce::File asideFileFor (const juce::File& storeFile, juce::Time now);
};
} // namespace tvr
