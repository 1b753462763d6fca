/*
 * Keeps rows taken out of a known list in one JSON object file, so that each can be found by its
 * key and put back. On the way in, the file's text is parsed and its members are handed to a
 * visitor or gathered into Members, and entryOf makes an Entry of a member's value. On the way
 * out, Members becomes one line of JSON, and save replaces the whole file with it. No state lives
 * between calls: rememberRemovedKnown and forgetRestorableKeys each read the file, alter it in
 * memory and write it back, so for one store they must run one after the other. Notes on cache
 * files sit among the rows under keys that start with a blank. Searches of the backups go to
 * RestorableLookup.
 */
#include "tools/tvr/cache/RestorableStore.h"

#include "engine/text/OutsideText.h"
#include "platform/SafeFiles.h"
#include "tools/tvr/cache/CacheText.h"
#include "tools/tvr/cache/RestorableLookup.h"

namespace tvr
{
namespace
{
    using Done = lang::Outcome<bool>;
    using Members = RestorableStore::Members;

    // A null pointer or a value that is no array gives an empty list, and elements that are no
    // strings are passed over. ["a", 3, "a"] gives just "a".
    juce::StringArray namesIn (const juce::var* list)
    {
        juce::StringArray names;
        if (list != nullptr)
            if (const auto* a = list->getArray())
                for (const auto& v : *a)
                    if (v.isString())
                        names.addIfNotAlreadyThere (v.toString());
        return names;
    }

    // Writes the list of made caches, or drops the member when it is empty.
    void setMadeCaches (Members& store, const juce::StringArray& names)
    {
        if (names.isEmpty())
        {
            store.remove (RestorableStore::madeCachesMember);
            return;
        }
        juce::Array<juce::var> list;
        for (const auto& n : names)
            list.add (n);
        store.set (RestorableStore::madeCachesMember, list);
    }

    // Sets or drops each form; the member goes when it holds none.
    void setLineForms (Members& store, const RestorableStore::LineForms& forms)
    {
        // An empty map means no change: forms already stored stay. Dropping one takes an entry
        // with the cache's name and no form.
        if (forms.empty())
            return;
        auto* old = store.find (RestorableStore::lineFormsMember);
        // The stored forms are copied into a fresh object, so those of caches that `forms` does
        // not name survive. A stored value that is no object counts as empty and is replaced
        // below.
        juce::DynamicObject::Ptr kept (new juce::DynamicObject());
        if (old != nullptr)
            if (auto* o = old->getDynamicObject())
                for (const auto& p : o->getProperties())
                    kept->setProperty (p.name, p.value);
        for (const auto& [name, form] : forms)
        {
            if (! form)
            {
                kept->removeProperty (name);
                continue;
            }
            auto* f = new juce::DynamicObject();
            f->setProperty ("lineEnd", form->end);
            f->setProperty ("lastLineEnded", form->lastEnded);
            kept->setProperty (name, juce::var (f));
        }
        if (kept->getProperties().isEmpty())
            store.remove (RestorableStore::lineFormsMember);
        else
            store.set (RestorableStore::lineFormsMember, juce::var (kept.get()));
    }

    // The one way to the disk, for saveRestorable as for the two methods that change a store. Each
    // refusal comes before the write, so the file there is then untouched.
    Done save (const juce::File& storeFile, const juce::String& json)
    {
        if (! platform::files::mayReplace (storeFile))
            return Done::failure (lang::Diagnostic { storeFile.getFullPathName(), 0, 0, "read-only, which the tool respects: it is left as it is" });
        // The limit is held against the UTF-8 bytes with the line end counted: JSON of 100 bytes
        // is measured as 102. A text of exactly the limit is still written.
        const auto text = (json + "\r\n").toStdString();
        // A store its reader would refuse is never written: the old one stays.
        if (const auto& limit = cacheText::maxCacheFileBytes; (juce::int64) text.size() > limit.value)
            return Done::failure (lang::Diagnostic { storeFile.getFileName(), 0, 0,
                                                     limit.errorText ("would be " + juce::String ((juce::int64) text.size()) + " bytes, larger than "
                                                                      + juce::String (limit.value) + " bytes") });
        if (const auto replaced = platform::files::replaceFileAtomically (storeFile, text.data(), text.size()); ! replaced.ok())
            return Done::failure (lang::Diagnostic { storeFile.getFileName(), 0, 0, replaced.errorText().isNotEmpty() ? replaced.errorText() : juce::String ("cannot write the file") });
        return true;
    }

    // A store made read-only is the user's to keep as it is.
    std::optional<lang::Diagnostic> lockedStore (const juce::File& storeFile)
    {
        // A missing store is not locked, so a first write may go ahead. Callers ask this before
        // they move or write anything.
        if (storeFile.exists() && ! platform::files::mayReplace (storeFile))
            return lang::Diagnostic { storeFile.getFullPathName(), 0, 0, "read-only, which the tool respects: it is left as it is" };
        return std::nullopt;
    }
} // namespace

// The pointer leads into the vector, so it holds only until a set adds a member, which may move
// them all.
const juce::var* RestorableStore::Members::find (const juce::String& key) const
{
    const auto found = index.find (key);
    return found == index.end() ? nullptr : &members[found->second].value;
}

void RestorableStore::Members::set (const juce::String& key, juce::var value)
{
    if (const auto found = index.find (key); found != index.end())
    {
        members[found->second].value = std::move (value);
        return;
    }
    // The size before the push is the position the new member gets, so this must come first. A key
    // that was removed has left the index, so setting it again adds it last, not at its old place.
    index.emplace (key, members.size());
    members.push_back ({ key, std::move (value), false });
}

bool RestorableStore::Members::remove (const juce::String& key)
{
    const auto found = index.find (key);
    if (found == index.end())
        return false;
    // Marked, not erased: forgetting many keys stays linear.
    members[found->second].gone = true;
    // The slot stays so that the positions in the index remain right: with a, b and c at 0, 1 and
    // 2, removing b leaves c at 2. Emptying the value lets go of what it held.
    members[found->second].value = juce::var();
    index.erase (found);
    return true;
}

juce::String RestorableStore::Members::toJson() const
{
    // As juce::JSON writes an object on one line, member by member.
    juce::MemoryOutputStream out;
    out << '{';
    // Tells whether a member has been written yet, not whether the loop is at its start: when the
    // first members are gone, the first one left must still have no comma before it.
    bool first = true;
    for (const auto& m : members)
    {
        if (m.gone)
            continue;
        if (! first)
            out << ", ";
        first = false;
        // The key goes through the JSON writer too, which quotes and escapes it.
        out << juce::JSON::toString (juce::var (m.key)) << ": " << juce::JSON::toString (m.value, true);
    }
    out << '}';
    return out.toString();
}

juce::var RestorableStore::Members::toVar() const
{
    auto* object = new juce::DynamicObject();
    forEach ([object] (const juce::String& key, const juce::var& value)
             { object->setProperty (key, value); });
    return juce::var (object);
}

namespace
{
    // The store read by `parse` (a reader of the guarded parse's), its
    // failure naming the file.
    template <typename Parse>
    lang::Outcome<bool> readStore (const juce::File& storeFile, Parse&& parse)
    {
        using Read = lang::Outcome<bool>;
        // A missing store is a success with no members, and `parse` is not called.
        if (! storeFile.existsAsFile())
            return true;
        // Its bytes read where they lie: a store is megabytes. The text is
        // well-formed or decoded by the tool, so its sequences are whole.
        const auto read = cacheText::readCacheFileText (storeFile);
        if (! read.ok())
            return read.failedAs<bool>();
        // The parser reads the characters where `read` holds them, so `read` must outlive the call
        // and whatever views it hands out.
        const auto parsed = parse (read->chars());
        if (! parsed.ok())
        {
            auto diagnostics = parsed.getDiagnostics();
            for (auto& d : diagnostics)
                d.file = storeFile.getFileName();
            // A text that is no object at all is said as such.
            auto start = read->chars();
            // For "  [1]" the first character after the blanks is '[', so the parser's diagnostics
            // give way to one plain reason. Other texts that are no object, such as 12, keep the
            // parser's own.
            start.incrementToEndOfWhitespace();
            if (*start == '[')
                diagnostics = { lang::Diagnostic { storeFile.getFileName(), 0, 0, "not a JSON object" } };
            return Read::failure (std::move (diagnostics));
        }
        return true;
    }
} // namespace

lang::Outcome<bool> RestorableStore::visitMembers (const juce::File& storeFile, const std::function<void (const juce::String& key, juce::var value)>& visit)
{
    return readStore (storeFile, [&] (juce::CharPointer_UTF8 text) { return text::readOutsideJsonMembers (text, visit, true); });
}

lang::Outcome<bool> RestorableStore::visitMemberNames (const juce::File& storeFile, const std::function<void (std::string_view key, const Names* names)>& visit)
{
    // The members entryOf reads to give an entry (a line, which must not be
    // empty), and the two a listing shows.
    static const std::vector<std::string_view> fields { "line", "name", "vendor" };
    // The positions follow the order of `fields`: 0 is the line, 1 the name, 2 the vendor. A
    // member without a usable line is still handed on, with null, so the visitor learns that the
    // key is there.
    const auto take = [&] (std::string_view key, const std::vector<std::string_view>* read)
    {
        if (read == nullptr || (*read)[0].empty())
            return visit (key, nullptr);
        const Names names { (*read)[1], (*read)[2] };
        visit (key, &names);
    };
    return readStore (storeFile, [&] (juce::CharPointer_UTF8 text) { return text::readOutsideJsonMemberFields (text, fields, take, true); });
}

lang::Outcome<RestorableStore::Members> RestorableStore::readMembers (const juce::File& storeFile)
{
    // For a repeated key the last value wins but the first place stays: {"a":1,"b":2,"a":3} gives
    // a as 3, then b as 2. On failure the members gathered so far are dropped, so no caller takes
    // part of a store for the whole.
    Members members;
    const auto visited = visitMembers (storeFile, [&members] (const juce::String& key, juce::var value)
                                       { members.set (key, std::move (value)); });
    if (! visited.ok())
        return visited.failedAs<Members>();
    return members;
}

std::optional<RestorableStore::Entry> RestorableStore::entryOf (const juce::var& value)
{
    // Made once: a name made from its text is a look-up in JUCE's one pool
    // of names, and a store holds thousands of entries.
    static const juce::Identifier path ("path"), line ("line"), name ("name"), vendor ("vendor"), savedAt ("savedAt"), follows ("follows"), precedes ("precedes");
    auto* object = value.getDynamicObject();
    if (object == nullptr)
        return std::nullopt;
    const auto& members = object->getProperties();
    // A missing member reads as an empty text, so only the line decides whether there is an entry.
    auto text = [&members] (const juce::Identifier& member) { return members[member].toString(); };
    Entry e { text (path), text (line), text (name), text (vendor), text (savedAt), {} };
    if (e.line.isEmpty())
        return std::nullopt;
    // Asks whether the members are there, not whether they hold text: an empty "follows" is still
    // a recorded place, but one member without the other is none.
    if (members.contains (follows) && members.contains (precedes))
        e.place = RowPlace { text (follows), text (precedes) };
    return e;
}

juce::var RestorableStore::loadRestorable (const juce::File& storeFile)
{
    // A store that cannot be read comes back as an empty object, just like a missing one. Where
    // the two must be told apart, readMembers does it.
    return readMembers (storeFile).valueOr (Members()).toVar();
}

lang::Outcome<bool> RestorableStore::saveRestorable (const juce::File& storeFile, const juce::var& object)
{
    return save (storeFile, juce::JSON::toString (object, true));
}

juce::File RestorableStore::asideFileFor (const juce::File& storeFile, juce::Time now)
{
    // Colons cannot stand in Windows file names. A store restorable-known.json moved at
    // 2026-03-05T14:07:09.123+01:00 becomes
    // restorable-known.unreadable-2026-03-05T14-07-09-123+01-00.json, with a number added if that
    // name is taken.
    const auto stamp = isoStamp (now).replaceCharacters (":.", "--");
    return storeFile.getSiblingFile (storeFile.getFileNameWithoutExtension() + ".unreadable-" + stamp + ".json")
        .getNonexistentSibling (false);
}

juce::StringArray RestorableStore::madeCaches (const Members& store)
{
    return namesIn (store.find (madeCachesMember));
}

std::optional<cacheText::LineForm> RestorableStore::lineFormOf (const Members& store, const juce::String& cacheName)
{
    const auto* forms = store.find (lineFormsMember);
    if (forms == nullptr)
        return std::nullopt;
    // Indexing a value that is no object, or a name it lacks, gives a void value, so the reads
    // below need no checks of their own; the test after them turns such a form away.
    const auto form = (*forms)[juce::Identifier (cacheName)];
    const auto end = form["lineEnd"].toString();
    // A line end other than these three counts as no form recorded, so it is not written into a
    // cache file. A missing "lastLineEnded" reads as false.
    if (form.getDynamicObject() == nullptr || (end != "\r\n" && end != "\n" && end != "\r"))
        return std::nullopt;
    return cacheText::LineForm { end, static_cast<bool> (form["lastLineEnded"]) };
}

juce::String RestorableStore::readOnlyNotice (const juce::File& file)
{
    // The same words as in save and lockedStore: a change to one belongs in all three.
    return file.getFullPathName() + ": read-only, which the tool respects: it is left as it is";
}

lang::Outcome<bool> RestorableStore::rememberRemovedKnown (const juce::File& storeFile,
                                                           const std::vector<std::pair<juce::String, Entry>>& removed,
                                                           juce::Time now,
                                                           const juce::StringArray& madeCachesToAdd,
                                                           const LineForms& lineForms)
{
    if (removed.empty() && madeCachesToAdd.isEmpty() && lineForms.empty())
        return true;
    // Must come before the reading: an unreadable store that is also read-only would otherwise be
    // moved aside before save could refuse it.
    if (const auto locked = lockedStore (storeFile))
        return Done::failure (*locked);

    auto parsed = readMembers (storeFile);
    std::vector<lang::Diagnostic> passedOver;
    Members store;
    if (parsed.ok())
        store = std::move (parsed.get());
    else
    {
        // Somebody's data we cannot read: keep it beside, start afresh.
        passedOver = parsed.getDiagnostics();
        const auto aside = asideFileFor (storeFile, now);
        // If the move fails, nothing is written, since save would replace the only copy. Once it
        // succeeds, `store` is still empty, so the new file holds just what this call records.
        if (! storeFile.moveFileTo (aside))
        {
            passedOver.push_back ({ storeFile.getFileName(), 0, 0, "cannot move the unreadable store aside to " + aside.getFileName() });
            return Done::failure (std::move (passedOver));
        }
        passedOver.push_back ({ storeFile.getFileName(), 0, 0, "unreadable, moved aside to " + aside.getFileName() });
    }

    const auto savedAt = isoStamp (now);
    for (const auto& [key, e] : removed)
    {
        auto* value = new juce::DynamicObject();
        value->setProperty ("path", e.path);
        value->setProperty ("line", e.line);
        value->setProperty ("name", e.name);
        value->setProperty ("vendor", e.vendor);
        value->setProperty ("savedAt", savedAt);
        if (e.place)
        {
            value->setProperty ("follows", e.place->follows);
            value->setProperty ("precedes", e.place->precedes);
        }
        // An entry stored earlier under the key is replaced where it stands. A key given twice in
        // `removed` must carry the same line, as the last one wins and the read-back compares
        // both.
        store.set (key, juce::var (value));
    }
    auto made = madeCaches (store);
    for (const auto& name : madeCachesToAdd)
        made.addIfNotAlreadyThere (name);
    setMadeCaches (store, made);
    setLineForms (store, lineForms);
    if (const auto saved = save (storeFile, store.toJson()); ! saved.ok())
    {
        // The reasons gathered so far go along, so a failed write after a move still says where
        // the old store went.
        passedOver.insert (passedOver.end(), saved.getDiagnostics().begin(), saved.getDiagnostics().end());
        return Done::failure (std::move (passedOver));
    }

    // Read back once, whatever the number of rows.
    const auto back = readMembers (storeFile);
    bool readBack = back.ok();
    if (readBack)
    {
        for (const auto& [key, e] : removed)
        {
            const auto* value = back->find (key);
            const auto entry = value != nullptr ? entryOf (*value) : std::nullopt;
            // Compares the row's text alone, and one mismatch keeps the result false. An entry
            // with an empty line cannot pass, as entryOf gives none for it.
            readBack = readBack && entry && entry->line == e.line;
        }
        const auto madeBack = madeCaches (back.get());
        for (const auto& name : madeCachesToAdd)
            readBack = readBack && madeBack.contains (name);
        // A dropped form has to read back as none, which equals the empty optional in `lineForms`.
        for (const auto& [name, form] : lineForms)
            readBack = readBack && lineFormOf (back.get(), name) == form;
    }
    // The file has been replaced by now, and this failure does not undo that.
    if (! readBack)
    {
        passedOver.push_back ({ storeFile.getFileName(), 0, 0, "does not read back as written" });
        return Done::failure (std::move (passedOver));
    }
    return Done (true, std::move (passedOver));
}

lang::Outcome<bool> RestorableStore::forgetRestorableKeys (const juce::File& storeFile, const juce::StringArray& keys,
                                                           const juce::StringArray& removedCaches)
{
    auto parsed = readMembers (storeFile);
    if (! parsed.ok())
        return Done (true, parsed.getDiagnostics()); // left as it is
    auto& store = parsed.get();
    bool removedOne = false;
    // `removedOne` is set only by a key that was really stored, so unknown keys cause no write.
    for (const auto& k : keys)
        if (k.isNotEmpty() && store.remove (k))
            removedOne = true;
    auto made = madeCaches (store);
    const auto before = made.size();
    for (const auto& name : removedCaches)
        made.removeString (name);
    // A shorter list means a name was really there. When the last name goes, setMadeCaches drops
    // the whole member.
    if (made.size() != before)
    {
        setMadeCaches (store, made);
        removedOne = true;
    }
    // Returns before the lock is looked at, so a read-only store that holds none of these is a
    // success, not a failure.
    if (! removedOne)
        return true;
    if (const auto locked = lockedStore (storeFile))
        return Done::failure (*locked);
    return save (storeFile, store.toJson());
}

std::optional<RestorableStore::Entry> RestorableStore::findKnownLineInBackups (const juce::File& backupsDir,
                                                                               const juce::String& key,
                                                                               const juce::String& baseName)
{
    // The store file and the older tools' folder stay empty, because findInBackups looks in the
    // given folder alone.
    return RestorableLookup ({}, backupsDir, baseName, {}).findInBackups (backupsDir, key);
}

std::optional<RestorableStore::Entry> RestorableStore::resolveKnownLineToRestore (const juce::String& key,
                                                                                  const juce::File& storeFile,
                                                                                  const juce::File& backupsDir,
                                                                                  const juce::String& baseName,
                                                                                  const juce::File& legacyBackupsDir)
{
    // The lookup ends with this call, and its notices with it: a backup left unread for the bound
    // on bytes shows here only as no row found.
    return RestorableLookup (storeFile, backupsDir, baseName, legacyBackupsDir).find (key);
}

// With its dividers, which asideFileFor relies on when it swaps colons and the dot for hyphens.
juce::String RestorableStore::isoStamp (juce::Time t) { return t.toISO8601 (true); }
} // namespace tvr
