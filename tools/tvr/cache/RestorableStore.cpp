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

    bool parseStore (const juce::File& storeFile, juce::var& out)
    {
        out = juce::var (new juce::DynamicObject());
        if (! storeFile.existsAsFile())
            return true;
        const auto read = cacheText::readCacheFile (storeFile);
        if (! read.ok())
            return false;
        const auto parsed = text::parseOutsideJson (read.get()).valueOr ({});
        if (parsed.getDynamicObject() == nullptr)
            return false;
        out = parsed;
        return true;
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
    juce::var store;
    if (! parseStore (storeFile, store))
        return juce::var (new juce::DynamicObject());
    return store;
}

bool RestorableStore::saveRestorable (const juce::File& storeFile, const juce::var& object)
{
    return platform::files::replaceFileAtomically (storeFile, juce::JSON::toString (object, true) + "\r\n");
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

bool RestorableStore::rememberRemovedKnown (const juce::File& storeFile,
                                            const std::vector<std::pair<juce::String, Entry>>& removed,
                                            juce::Time now,
                                            const juce::StringArray& madeCaches)
{
    if (removed.empty() && madeCaches.isEmpty())
        return true;

    juce::var store;
    if (! parseStore (storeFile, store))
    {
        // Somebody's data we cannot read: keep it beside, start afresh.
        if (! storeFile.moveFileTo (asideFileFor (storeFile, now)))
            return false;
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
    if (! saveRestorable (storeFile, store))
        return false;

    for (const auto& [key, e] : removed)
    {
        const auto back = lookUpStore (storeFile, key);
        if (! back || back->line != e.line)
            return false;
    }
    const auto madeBack = RestorableStore::madeCaches (storeFile);
    for (const auto& name : madeCaches)
        if (! madeBack.contains (name))
            return false;
    return true;
}

bool RestorableStore::forgetRestorableKeys (const juce::File& storeFile, const juce::StringArray& keys,
                                            const juce::StringArray& removedCaches)
{
    juce::var store;
    if (! parseStore (storeFile, store))
        return true;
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
    return ! removedOne || saveRestorable (storeFile, store);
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
