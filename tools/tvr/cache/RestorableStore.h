#pragma once

#include "lang/Outcome.h"
#include "tools/tvr/cache/CacheText.h"
#include "tools/tvr/cache/PluginInfo.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <map>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace tvr
{
/** The known-list rows that blacklists removed, kept in
    restorable-known.json so that a restore can put back exactly that row,
    where it stood, with the older stores and the dated backups as
    fall-backs. */
class RestorableStore
{
public:
    struct Entry
    {
        juce::String path; // the VST path, or an AU's identity key
        juce::String line; // the removed known-list row, verbatim
        juce::String name, vendor;
        juce::String savedAt; // ISO 8601, in the file only
        std::optional<RowPlace> place; // where the row stood; none from backups
    };

    /** The store's members in the file's order, each found by its key at
        once however many there are (a store of thousands of plug-ins is
        never one juce::DynamicObject, whose every lookup walks its keys).
        A value is kept whole, members this version does not know included,
        and written back as it was read. */
    class Members
    {
    public:
        const juce::var* find (const juce::String& key) const;

        /** Replaces the key's value where it stands, or adds it last. */
        void set (const juce::String& key, juce::var value);

        /** False when the key was not there. */
        bool remove (const juce::String& key);

        /** Calls fn (key, value) for every member, in order. */
        template <typename Fn>
        void forEach (Fn&& fn) const
        {
            for (const auto& m : members)
                if (! m.gone)
                    fn (m.key, m.value);
        }

        /** One line of JSON, as juce::JSON writes an object on one line. */
        juce::String toJson() const;

        /** The members as one object (for a store of a few members). */
        juce::var toVar() const;

    private:
        struct Member
        {
            juce::String key;
            juce::var value;
            bool gone = false;
        };
        std::vector<Member> members;
        std::unordered_map<juce::String, size_t> index;
    };

    /** The store's members; none when the file is missing. A failure says
        why the file there cannot be read (it does not parse, or holds no
        object), naming the file. */
    static lang::Outcome<Members> readMembers (const juce::File& storeFile);

    /** Hands the store's members to visit (key, value) as they are read, in
        the file's order, a repeated key again, without keeping them. A
        failure is readMembers's, after the members before it were handed
        on. */
    static lang::Outcome<bool> visitMembers (const juce::File& storeFile, const std::function<void (const juce::String& key, juce::var value)>& visit);

    /** A member's name and vendor as a listing reads them: the UTF-8 of the
        texts entryOf would give them. */
    struct Names
    {
        std::string_view name, vendor;
    };

    /** As visitMembers, handing on of each member only its name and vendor,
        for a reader that shows them (a listing): `visit` (key, names) gets the
        key's UTF-8 and the names of the entry entryOf would give, or null
        where entryOf gives none, each valid during the call. The members'
        other values are read, not made, and no string is made of these: the
        same files are read, and refused with the same failure. */
    static lang::Outcome<bool> visitMemberNames (const juce::File& storeFile, const std::function<void (std::string_view key, const Names* names)>& visit);

    /** The entry of a member's value: an object with a line that is not
        empty, and its place when it has one. */
    static std::optional<Entry> entryOf (const juce::var& value);

    /** The store's object; empty when the file is missing, does not parse or
        is not an object. One juce::DynamicObject, so for a store of a few
        members: the tool itself reads the store with readMembers. */
    static juce::var loadRestorable (const juce::File& storeFile);

    /** Replaces the store atomically with the object as one line of JSON and
        CR LF. A store made read-only is respected: it is not replaced, and
        the failure says so. A failed write says why, in the system's words. */
    static lang::Outcome<bool> saveRestorable (const juce::File& storeFile, const juce::var& object);

    /** The line forms of cache files (by name) to keep beside the rows: a
        form to record, or none to drop the one recorded. */
    using LineForms = std::map<juce::String, std::optional<cacheText::LineForm>>;

    /** Records removed rows (key, entry with its place) stamped `now`, the
        cache files (by name) a change makes where there were none, and the
        line forms of the files a change leaves without showing them, then
        reads the store back. Success only when everything reads back as
        written; nothing to record is success without touching the file. An
        unreadable store is moved aside first, never overwritten: the success
        then carries why it could not be read and where it went. A read-only
        store is left as it is, and the failure says so. A failure says why,
        each reason with the file it is about. */
    static lang::Outcome<bool> rememberRemovedKnown (const juce::File& storeFile,
                                                     const std::vector<std::pair<juce::String, Entry>>& removed,
                                                     juce::Time now,
                                                     const juce::StringArray& madeCaches = {},
                                                     const LineForms& lineForms = {});

    /** Forgets the keys, and the cache files (by name) a change removed; the
        file is written only when one was stored. An unreadable store is
        left as it is, the success carrying why it could not be read. A
        failure says why a needed write failed. */
    static lang::Outcome<bool> forgetRestorableKeys (const juce::File& storeFile, const juce::StringArray& keys,
                                                     const juce::StringArray& removedCaches = {});

    /** The cache files (by name) the tool made where there were none and
        that are there still: a change that leaves one empty removes it, so
        that the engine folder holds no file it did not have. */
    static juce::StringArray madeCaches (const Members& store);

    /** The line form recorded for a cache file (by name), if any. */
    static std::optional<cacheText::LineForm> lineFormOf (const Members& store, const juce::String& cacheName);

    /** The store's member that lists them. No plug-in key starts with a
        blank (keys are trimmed), so it is never taken for one. */
    static constexpr const char* madeCachesMember = " madeCaches";

    /** The store's member that keeps, by cache name, the line end and
        whether the last line is ended, of a file a change left without
        showing them (empty, or one line without an end): a later change
        writes it back as it was. */
    static constexpr const char* lineFormsMember = " lineForms";

    /** The newest backup of `baseName` ("vst_x64", "au_x64") in the folder
        that holds the key. */
    static std::optional<Entry> findKnownLineInBackups (const juce::File& backupsDir, const juce::String& key, const juce::String& baseName);

    /** The row to put back for a key: the store, the older stores, then the
        backups, newest first. For many keys, ask one RestorableLookup. */
    static std::optional<Entry> resolveKnownLineToRestore (const juce::String& key, const juce::File& storeFile, const juce::File& backupsDir, const juce::String& baseName, const juce::File& legacyBackupsDir);

    /** The moment in the store's and the backup names' form, e.g.
        2026-03-05T14:07:09.123+01:00 (local time). */
    static juce::String isoStamp (juce::Time t);

    /** Where an unreadable store is moved aside to. */
    static juce::File asideFileFor (const juce::File& storeFile, juce::Time now);

    /** What the tool says of a store (or cache) made read-only. */
    static juce::String readOnlyNotice (const juce::File& file);
};
} // namespace tvr
