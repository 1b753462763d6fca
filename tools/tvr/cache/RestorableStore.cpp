#include "tools/tvr/cache/RestorableStore.h"

#include "engine/text/OutsideText.h"
#include "platform/SafeFiles.h"
#include "tools/tvr/cache/AuCacheSvc.h"
#include "tools/tvr/cache/CacheText.h"
#include "tools/tvr/cache/VstCacheSvc.h"

namespace tvr
{
namespace
{
    const char* storeName = "restorable-known.json";

    using Done = lang::Outcome<bool>;

    // The store's object, an empty one when there is no file; a failure
    // says why the file there cannot be read, its place kept.
    lang::Outcome<juce::var> parseStore (const juce::File& storeFile)
    {
        using Store = lang::Outcome<juce::var>;
        if (! storeFile.existsAsFile())
            return Store (juce::var (new juce::DynamicObject()));
        const auto read = cacheText::readCacheFile (storeFile);
        if (! read.ok())
            return read.failedAs<juce::var>();
        auto parsed = text::parseOutsideJson (read.get());
        if (! parsed.ok())
        {
            auto diagnostics = parsed.getDiagnostics();
            for (auto& d : diagnostics)
                d.file = storeFile.getFileName();
            return Store::failure (std::move (diagnostics));
        }
        if (parsed->getDynamicObject() == nullptr)
            return Store::failure (lang::Diagnostic { storeFile.getFileName(), 0, 0, "not a JSON object" });
        return parsed;
    }

    std::optional<RestorableStore::Entry> lookUpStore (const juce::File& storeFile, const juce::String& key)
    {
        const auto store = RestorableStore::loadRestorable (storeFile);
        const auto value = store[juce::Identifier (key)];
        if (value.getDynamicObject() == nullptr || value["line"].toString().isEmpty())
            return std::nullopt;
        RestorableStore::Entry e { value["path"].toString(), value["line"].toString(), value["name"].toString(), value["vendor"].toString(), value["savedAt"].toString(), {} };
        if (value.hasProperty ("follows") && value.hasProperty ("precedes"))
            e.place = RowPlace { value["follows"].toString(), value["precedes"].toString() };
        return e;
    }

    juce::StringArray namesIn (const juce::var& list)
    {
        juce::StringArray names;
        if (const auto* a = list.getArray())
            for (const auto& v : *a)
                if (v.isString())
                    names.addIfNotAlreadyThere (v.toString());
        return names;
    }

    // Writes the list of made caches, or drops the member when it is empty.
    void setMadeCaches (juce::DynamicObject& store, const juce::StringArray& names)
    {
        const juce::Identifier member (RestorableStore::madeCachesMember);
        if (names.isEmpty())
        {
            store.removeProperty (member);
            return;
        }
        juce::Array<juce::var> list;
        for (const auto& n : names)
            list.add (n);
        store.setProperty (member, list);
    }
} // namespace

juce::var RestorableStore::loadRestorable (const juce::File& storeFile)
{
    return parseStore (storeFile).valueOr (juce::var (new juce::DynamicObject()));
}

lang::Outcome<bool> RestorableStore::saveRestorable (const juce::File& storeFile, const juce::var& object)
{
    const auto text = (juce::JSON::toString (object, true) + "\r\n").toStdString();
    juce::String error;
    if (! platform::files::replaceFileAtomically (storeFile, text.data(), text.size(), error))
        return Done::failure (lang::Diagnostic { storeFile.getFileName(), 0, 0, error.isNotEmpty() ? error : juce::String ("cannot write the file") });
    return true;
}

juce::File RestorableStore::asideFileFor (const juce::File& storeFile, juce::Time now)
{
    const auto stamp = isoStamp (now).replaceCharacters (":.", "--");
    return storeFile.getSiblingFile (storeFile.getFileNameWithoutExtension() + ".unreadable-" + stamp + ".json")
        .getNonexistentSibling (false);
}

juce::StringArray RestorableStore::madeCaches (const juce::File& storeFile)
{
    return namesIn (loadRestorable (storeFile)[juce::Identifier (madeCachesMember)]);
}

lang::Outcome<bool> RestorableStore::rememberRemovedKnown (const juce::File& storeFile,
                                                           const std::vector<std::pair<juce::String, Entry>>& removed,
                                                           juce::Time now,
                                                           const juce::StringArray& madeCaches)
{
    if (removed.empty() && madeCaches.isEmpty())
        return true;

    auto parsed = parseStore (storeFile);
    std::vector<lang::Diagnostic> passedOver;
    juce::var store;
    if (parsed.ok())
        store = parsed.get();
    else
    {
        // Somebody's data we cannot read: keep it beside, start afresh.
        passedOver = parsed.getDiagnostics();
        const auto aside = asideFileFor (storeFile, now);
        if (! storeFile.moveFileTo (aside))
        {
            passedOver.push_back ({ storeFile.getFileName(), 0, 0, "cannot move the unreadable store aside to " + aside.getFileName() });
            return Done::failure (std::move (passedOver));
        }
        passedOver.push_back ({ storeFile.getFileName(), 0, 0, "unreadable, moved aside to " + aside.getFileName() });
        store = juce::var (new juce::DynamicObject());
    }

    const auto savedAt = isoStamp (now);
    auto* object = store.getDynamicObject();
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
        object->setProperty (juce::Identifier (key), juce::var (value));
    }
    auto made = namesIn (object->getProperty (juce::Identifier (madeCachesMember)));
    for (const auto& name : madeCaches)
        made.addIfNotAlreadyThere (name);
    setMadeCaches (*object, made);
    if (const auto saved = saveRestorable (storeFile, store); ! saved.ok())
    {
        passedOver.insert (passedOver.end(), saved.getDiagnostics().begin(), saved.getDiagnostics().end());
        return Done::failure (std::move (passedOver));
    }

    bool readBack = true;
    for (const auto& [key, e] : removed)
    {
        const auto back = lookUpStore (storeFile, key);
        readBack = readBack && back && back->line == e.line;
    }
    const auto madeBack = RestorableStore::madeCaches (storeFile);
    for (const auto& name : madeCaches)
        readBack = readBack && madeBack.contains (name);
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
    auto parsed = parseStore (storeFile);
    if (! parsed.ok())
        return Done (true, parsed.getDiagnostics()); // left as it is
    auto store = parsed.get();
    auto* object = store.getDynamicObject();
    bool removedOne = false;
    for (const auto& k : keys)
        if (k.isNotEmpty() && object->hasProperty (juce::Identifier (k)))
        {
            object->removeProperty (juce::Identifier (k));
            removedOne = true;
        }
    auto made = namesIn (object->getProperty (juce::Identifier (madeCachesMember)));
    const auto before = made.size();
    for (const auto& name : removedCaches)
        made.removeString (name);
    if (made.size() != before)
    {
        setMadeCaches (*object, made);
        removedOne = true;
    }
    if (! removedOne)
        return true;
    return saveRestorable (storeFile, store);
}

std::optional<RestorableStore::Entry> RestorableStore::findKnownLineInBackups (const juce::File& backupsDir,
                                                                               const juce::String& key,
                                                                               const juce::String& baseName)
{
    if (! backupsDir.isDirectory() || key.isEmpty())
        return std::nullopt;

    auto files = backupsDir.findChildFiles (juce::File::findFiles, false, "*.cache");
    juce::Array<juce::File> matching;
    for (const auto& f : files)
    {
        const auto name = f.getFileName();
        if (name.startsWith (baseName + ".") && name.endsWith (".cache"))
            matching.add (f);
    }
    std::stable_sort (matching.begin(), matching.end(), [] (const juce::File& a, const juce::File& b)
                      { return a.getLastModificationTime() > b.getLastModificationTime(); });

    const bool au = baseName.startsWith ("au_");
    for (const auto& f : matching)
    {
        const auto text = cacheText::readFile (f);
        if (au)
        {
            for (const auto& row : AuCacheSvc::parseAuKnownRawLines (text))
                if (row.key == key)
                    return Entry { row.key, row.rawLine, row.name, row.vendor, {} };
        }
        else
        {
            for (const auto& row : VstCacheSvc::parseKnownRawLines (text))
                if (row.key == key)
                    return Entry { row.path, row.rawLine, row.name, row.vendor, {} };
        }
    }
    return std::nullopt;
}

std::optional<RestorableStore::Entry> RestorableStore::resolveKnownLineToRestore (const juce::String& key,
                                                                                  const juce::File& storeFile,
                                                                                  const juce::File& backupsDir,
                                                                                  const juce::String& baseName,
                                                                                  const juce::File& legacyBackupsDir)
{
    if (auto e = lookUpStore (storeFile, key))
        return e;

    const juce::Array<juce::File> candidates { backupsDir.getSiblingFile ("PellwinBackups"),
                                               backupsDir.getSiblingFile ("DornvaleBackups"),
                                               legacyBackupsDir };
    const auto storeFolder = storeFile.getParentDirectory();
    for (const auto& c : candidates)
    {
        if (c.getFullPathName().isEmpty() || c == storeFolder || c.getChildFile (storeName) == storeFile)
            continue;
        if (auto e = lookUpStore (c.getChildFile (storeName), key))
            return e;
    }

    if (auto e = findKnownLineInBackups (backupsDir, key, baseName))
        return e;

    for (const auto& c : candidates)
        if (c.isDirectory() && c != backupsDir)
            if (auto e = findKnownLineInBackups (c, key, baseName))
                return e;
    return std::nullopt;
}

juce::String RestorableStore::isoStamp (juce::Time t) { return t.toISO8601 (true); }
} // namespace tvr
