// Tovrin's listing and plans read each file they need once: a thousand
// units out of the known list, a 15 MB store, an older tool's store and
// twenty backups, each counted as the system opens it (inotify), so that
// the cost is held without a clock; the backups within a bound on their
// bytes, and no file once a stop is asked.

#include "tests/tools/tvr/TvrTestSupport.h"
#include "tools/tvr/cache/AuCacheSvc.h"
#include "tools/tvr/cache/PloguePluginCatalogMgr.h"
#include "tools/tvr/cache/RestorableLookup.h"
#include "tools/tvr/cache/VstCacheSvc.h"

#include <algorithm>
#include <map>
#include <set>
#include <sys/inotify.h>
#include <unistd.h>

namespace
{
/** The files opened in some folders, by folder and name, as inotify tells
    them: the event is queued by the open itself, so the count after a call
    has returned is exact. */
class OpenCounter
{
public:
    explicit OpenCounter (std::initializer_list<juce::File> folders)
    {
        fd = ::inotify_init1 (IN_NONBLOCK | IN_CLOEXEC);
        EXPECT_GE (fd, 0);
        for (const auto& f : folders)
        {
            const auto wd = ::inotify_add_watch (fd, f.getFullPathName().toRawUTF8(), IN_OPEN);
            EXPECT_GE (wd, 0) << f.getFullPathName();
            names[wd] = f.getFileName();
        }
    }

    ~OpenCounter() { ::close (fd); }

    /** The opens of files (not folders) since the last call, as
        "folder/name". */
    std::map<juce::String, int> take()
    {
        std::map<juce::String, int> opened;
        alignas (inotify_event) char buffer[64 * 1024];
        for (;;)
        {
            const auto n = ::read (fd, buffer, sizeof buffer);
            if (n <= 0)
                return opened;
            for (ssize_t at = 0; at < n;)
            {
                const auto* event = reinterpret_cast<const inotify_event*> (buffer + at);
                EXPECT_EQ (event->mask & IN_Q_OVERFLOW, 0u);
                if ((event->mask & IN_ISDIR) == 0 && event->len > 0)
                    ++opened[names[event->wd] + "/" + juce::String (event->name)];
                at += (ssize_t) (sizeof (inotify_event) + event->len);
            }
        }
    }

private:
    int fd = -1;
    std::map<int, juce::String> names;
};

constexpr int units = 1000;

juce::String unitKey (int i) { return "1000;1635085685;" + juce::String (5000 + i); }
juce::String unitRow (int i, const juce::String& name) { return juce::String (5000 + i) + ";1;1000;1635085685;a;b;c;d;Maker;" + name + ";z"; }

/** One store member, as the tool writes it. */
juce::String member (const juce::String& key, const juce::String& line, const juce::String& name)
{
    return juce::JSON::toString (key) + ": {\"path\": " + juce::JSON::toString (key) + ", \"line\": " + juce::JSON::toString (line)
           + ", \"name\": " + juce::JSON::toString (name) + ", \"vendor\": \"Maker\", \"savedAt\": \"2026-01-01T00:00:00.000Z\"}";
}

/** A thousand units only the filter names: the first half in a store
    filled to 15 MB with other plug-ins' rows, the next 400 in twenty
    backups, the last hundred nowhere, so that every backup is read. */
struct ManyUnits : tvrtest::EngineFolder
{
    juce::File backups = paths.getBackupsDir();
    juce::File pellwin = dir.getChildFile ("PellwinBackups");
    juce::StringArray keys;

    ManyUnits()
    {
        juce::String filter;
        for (int i = 0; i < units; ++i)
        {
            keys.add (unitKey (i));
            filter << "1000;1635085685;" << (5000 + i) << ";1;Maker\r\n";
        }
        put (paths.getAuCaches().filter, filter);
        put (paths.getAuCaches().known, "1;1;2;3;a;b;c;d;Other;Other;z\r\n");
        put (paths.getVstCaches().known, "/v/A.vst;;A;M;1\r\n");
        put (paths.getVstCaches().fileList, "/v/A.vst:1:2\r\n");

        juce::MemoryOutputStream store;
        store << "{";
        for (int i = 0; i < units / 2; ++i)
            store << (i > 0 ? ", " : "") << member (unitKey (i), unitRow (i, "Stored " + juce::String (i)), "Stored " + juce::String (i));
        const auto padding = juce::String::repeatedString ("x", 900);
        for (int i = 0; store.getDataSize() < 15 * 1000 * 1000; ++i)
            store << ", " << member ("2000;1;" + juce::String (i), "1;1;2000;1;a;b;c;d;Other;" + padding + ";z", "Other");
        store << "}\r\n";
        put (paths.getRestorableStoreFile(), store.toString());
        put (pellwin.getChildFile ("restorable-known.json"), "{" + member ("3;3;3", "3;1;3;3;a;b;c;d;Old;Old;z", "Old") + "}\r\n");

        for (int b = 0; b < 20; ++b)
        {
            juce::String rows;
            for (int i = units / 2 + b * 20; i < units / 2 + (b + 1) * 20; ++i)
                rows << unitRow (i, "Backed up " + juce::String (i)) << "\r\n";
            put (backups.getChildFile ("au_x64.2026-01-" + juce::String (b + 10) + ".cache"), rows);
            put (backups.getChildFile ("vst_x64.2026-01-" + juce::String (b + 10) + ".cache"), "/v/A.vst;;A;M;1\r\n");
        }
    }

    /** Every store and backup of the AU rows once, and nothing else of the
        backups. */
    void expectEachReadOnce (const std::map<juce::String, int>& opened, bool withCaches) const
    {
        std::map<juce::String, int> expected { { "TovrinBackups/restorable-known.json", 1 }, { "PellwinBackups/restorable-known.json", 1 } };
        for (int b = 0; b < 20; ++b)
            expected["TovrinBackups/au_x64.2026-01-" + juce::String (b + 10) + ".cache"] = 1;
        for (const auto* name : { "au_filter_x64.cache", "au_x64.cache" })
            expected["PlogueEngine/" + juce::String (name)] = 1;
        if (withCaches)
            for (const auto* name : { "vst_x64.cache", "vstfilelist_x64.cache" })
                expected["PlogueEngine/" + juce::String (name)] = 1;
        EXPECT_EQ (opened, expected);
    }
};
} // namespace

// One lookup per excluded unit re-read and re-parsed the store and listed,
// sorted and read every backup: 100 units with a 15 MB store took 19.7 s,
// 1,000 took 216 s; a store of more than a thousand rows could not be read
// at all, and was set aside by the next blacklist.
TEST (TvrListingReads, AThousandUnitsAndA15MBStoreReadEachFileOnce)
{
    ManyUnits e;
    OpenCounter counter { e.dir, e.backups, e.pellwin };

    const auto listing = tvr::PloguePluginCatalogMgr::listEngineFolder (e.paths, tvr::AuCacheSvc::bundleFileForIdentity);
    e.expectEachReadOnce (counter.take(), true);
    ASSERT_EQ (listing.plugins.size(), units + 2);
    std::map<juce::String, juce::String> names;
    for (const auto& p : listing.plugins)
        names[p.key] = p.name;
    EXPECT_EQ (names[unitKey (0)], "Stored 0");
    EXPECT_EQ (names[unitKey (units / 2)], "Backed up " + juce::String (units / 2));
    EXPECT_EQ (names[unitKey (units - 1)], "Maker");
    EXPECT_TRUE (listing.refusals.isEmpty()) << listing.refusals.joinIntoString ("\n");

    // The plan to restore them all reads each once too.
    const auto plan = tvr::AuCacheSvc::planAuRestore (e.paths.getAuCaches(), e.keys, e.paths.getRestorableStoreFile(), e.backups, e.paths.getLegacyBackupsDir());
    e.expectEachReadOnce (counter.take(), false);
    EXPECT_EQ (plan.restoredKeys.size(), units);
    EXPECT_EQ (juce::StringArray::fromLines (plan.knownText.trimEnd()).size(), 1 + units - units / 10);
}

// A listing went on to its end after the tool had gone, reading every
// store and backup: a stop asked ends it at its next file or unit.
TEST (TvrListingReads, AStoppedListingReadsNoFurtherFile)
{
    ManyUnits e;
    OpenCounter counter { e.dir, e.backups, e.pellwin };
    std::stop_source stop;
    // The AU known rows are named first: the stop comes while they are.
    const auto listing = tvr::PloguePluginCatalogMgr::listEngineFolder (
        e.paths, [&stop] (const juce::String&)
        {
            stop.request_stop();
            return juce::String();
        },
        stop.get_token());
    const auto opened = counter.take();
    for (const auto& [file, times] : opened)
        EXPECT_TRUE (file.startsWith ("PlogueEngine/")) << file;
    EXPECT_EQ (opened.count ("TovrinBackups/restorable-known.json"), 0u);
    EXPECT_LT (listing.plugins.size(), units);
}

namespace
{
/** Backups of au_x64.cache, each `bytes` long (one line no row reads),
    named 1 (the oldest) to `count` and dated so. */
struct Backups : tvrtest::EngineFolder
{
    juce::File folder = paths.getBackupsDir();

    Backups (int count, int bytes, bool linked = false)
    {
        const auto line = juce::String::repeatedString ("x", bytes - 2) + "\r\n";
        const auto first = folder.getChildFile (name (1));
        put (first, line);
        for (int b = 2; b <= count; ++b)
        {
            const auto f = folder.getChildFile (name (b));
            if (linked)
                EXPECT_EQ (::link (first.getFullPathName().toRawUTF8(), f.getFullPathName().toRawUTF8()), 0);
            else
            {
                put (f, line);
                f.setLastModificationTime (juce::Time (2026, 0, 1, 0, 0) + juce::RelativeTime::hours (b));
            }
        }
        if (! linked)
            first.setLastModificationTime (juce::Time (2026, 0, 1, 0, 0) + juce::RelativeTime::hours (1));
    }

    static juce::String name (int b) { return "au_x64.2026-01-" + juce::String (b + 10) + ".cache"; }
};
} // namespace

// 200 hard links of one 16 MB backup took over two minutes to list: every
// backup was read whole for a unit none of them names.
TEST (TvrListingReads, TheBackupsAreReadNewestFirstWithinTheBoundOnTheirBytes)
{
    Backups e (5, 1000);
    OpenCounter counter { e.folder };
    tvr::RestorableLookup lookup (e.paths.getRestorableStoreFile(), e.folder, "au_x64", {}, {}, { "maxBackupBytes", 3500 });
    EXPECT_FALSE (lookup.find ("1;2;3"));
    EXPECT_FALSE (lookup.find ("4;5;6"));
    const std::map<juce::String, int> newestThree { { "TovrinBackups/" + Backups::name (5), 1 }, { "TovrinBackups/" + Backups::name (4), 1 }, { "TovrinBackups/" + Backups::name (3), 1 } };
    EXPECT_EQ (counter.take(), newestThree);
    EXPECT_EQ (lookup.getNotices(), juce::StringArray ("TovrinBackups/" + Backups::name (2) + " and the older backups were not read: with it, the backups read would pass the 3500 bytes that one listing or change reads (limit maxBackupBytes)"));
}

// The listing says what its bound left unread: five links of one backup
// just under the size of the largest cache, of which four fit the bound.
TEST (TvrListingReads, AListingSaysWhichBackupsItsBoundLeftUnread)
{
    Backups e (5, (int) tvr::cacheText::maxCacheFileBytes.value - 1, true);
    e.put (e.paths.getAuCaches().filter, "1;2;3;1;Maker\r\n");
    OpenCounter counter { e.folder };
    const auto listing = tvr::PloguePluginCatalogMgr::listEngineFolder (e.paths, tvr::AuCacheSvc::bundleFileForIdentity);
    const auto opened = counter.take();
    EXPECT_EQ (opened.size(), 4u);
    for (const auto& [file, times] : opened)
        EXPECT_EQ (times, 1) << file;
    ASSERT_EQ (listing.notices.size(), 1);
    EXPECT_TRUE (listing.notices[0].endsWith ("and the older backups were not read: with it, the backups read would pass the 67108864 bytes that one listing or change reads (limit maxBackupBytes)"))
        << listing.notices[0];
    ASSERT_EQ (listing.plugins.size(), 1);
    EXPECT_EQ (listing.plugins[0].name, "Maker");
}

namespace
{
using tvr::PluginInfo;

/** The listing as it was made on the plans' row readers: each file read
    into its rows whole, the rows merged by key in a map ordered by code
    point, each format sorted stably by its text, then both together. */
struct ReferenceListing
{
    static juce::String lowered (const juce::String& s) { return s.toLowerCase(); }

    template <typename TextOf>
    static void sortStably (juce::Array<PluginInfo>& list, TextOf textOf)
    {
        std::vector<PluginInfo> v (list.begin(), list.end());
        std::stable_sort (v.begin(), v.end(), [&] (const PluginInfo& a, const PluginInfo& b)
                          { return tvr::ByCodePoint() (lowered (textOf (a)), lowered (textOf (b))); });
        list.clearQuick();
        for (auto& p : v)
            list.add (p);
    }

    static juce::Array<PluginInfo> vst (const tvr::VstCachePaths& paths)
    {
        using tvr::VstCacheSvc;
        const auto read = [] (const juce::File& f) { return tvr::cacheText::readFile (f); };
        std::set<juce::String> filterKeys;
        for (const auto& t : VstCacheSvc::parseTripleLines (read (paths.filter)))
            filterKeys.insert (t.key);
        std::map<juce::String, PluginInfo, tvr::ByCodePoint> byKey;
        for (const auto& t : VstCacheSvc::parseTripleLines (read (paths.fileList)))
        {
            PluginInfo p;
            p.key = p.path = t.path;
            p.name = t.path.replaceCharacter ('\\', '/').trimCharactersAtEnd ("/").fromLastOccurrenceOf ("/", false, false);
            p.blacklisted = filterKeys.count (t.key) > 0;
            byKey[t.key] = p;
        }
        for (const auto& r : VstCacheSvc::parseKnownRawLines (read (paths.known)))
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
            p.blacklisted = filterKeys.count (r.key) > 0;
            p.loaded = r.loaded;
            byKey[r.key] = p;
        }
        juce::Array<PluginInfo> list;
        for (auto& [k, p] : byKey)
            list.add (p);
        sortStably (list, [] (const PluginInfo& p) { return p.key; });
        return list;
    }

    static juce::Array<PluginInfo> au (const tvr::PloguePathsSvc& paths, const tvr::AuCacheSvc::BundleLookup& lookup = {})
    {
        using tvr::AuCacheSvc;
        const auto au = paths.getAuCaches();
        const auto filter = AuCacheSvc::parseAuFilterLines (tvr::cacheText::readFile (au.filter));
        std::set<juce::String> filterKeys;
        for (const auto& r : filter)
            filterKeys.insert (r.key);
        std::map<juce::String, PluginInfo, tvr::ByCodePoint> byKey;
        for (const auto& r : AuCacheSvc::parseAuKnownRawLines (tvr::cacheText::readFile (au.known)))
        {
            PluginInfo p;
            p.key = r.key;
            p.path = lookup ? lookup (r.key) : juce::String();
            p.name = r.name;
            p.vendor = r.vendor;
            p.format = PluginInfo::au;
            p.blacklisted = filterKeys.count (r.key) > 0;
            byKey[r.key] = p;
        }
        for (const auto& r : filter)
        {
            if (byKey.count (r.key) > 0)
                continue;
            PluginInfo p;
            p.key = r.key;
            p.path = lookup ? lookup (r.key) : juce::String();
            p.name = r.rest.isNotEmpty() ? r.rest : r.key;
            p.vendor = r.rest;
            if (const auto e = tvr::RestorableStore::resolveKnownLineToRestore (r.key, paths.getRestorableStoreFile(), paths.getBackupsDir(), "au_x64", paths.getLegacyBackupsDir()))
            {
                if (e->name.isNotEmpty())
                    p.name = e->name;
                if (e->vendor.isNotEmpty())
                    p.vendor = e->vendor;
            }
            p.format = PluginInfo::au;
            p.blacklisted = true;
            byKey[r.key] = p;
        }
        juce::Array<PluginInfo> list;
        for (auto& [k, p] : byKey)
            list.add (p);
        sortStably (list, [] (const PluginInfo& p) { return p.vendor + " " + p.name; });
        return list;
    }

    static juce::Array<PluginInfo> both (const tvr::PloguePathsSvc& paths, const tvr::AuCacheSvc::BundleLookup& lookup = {})
    {
        auto list = vst (paths.getVstCaches());
        list.addArray (au (paths, lookup));
        sortStably (list, [] (const PluginInfo& p) { return juce::String (p.format) + p.vendor + " " + p.name + " " + p.key; });
        return list;
    }
};

juce::String shown (const PluginInfo& p)
{
    return juce::String (p.format) + "|" + p.key + "|" + p.path + "|" + p.name + "|" + p.vendor + "|" + (p.blacklisted ? "b" : "-") + "|"
           + (p.loaded ? (*p.loaded ? "1" : "0") : "?");
}

juce::StringArray shown (const juce::Array<PluginInfo>& list)
{
    juce::StringArray lines;
    for (const auto& p : list)
        lines.add (shown (p));
    return lines;
}

/** Cache files of a few pieces each, so that keys meet again: the same but
    for case, blanks or backslashes, names and vendors whose texts run into
    each other, lines that no row reads, every line end, and bytes that are
    no UTF-8. */
struct RandomCaches
{
    juce::Random random;
    explicit RandomCaches (juce::int64 seed) : random (seed) {}

    template <size_t N>
    std::string pick (const char* const (&pool)[N]) { return pool[(size_t) random.nextInt ((int) N)]; }

    std::string end()
    {
        static const char* const ends[] = { "\n", "\r\n", "\r", "\n  \n", "\r\n\r\n" };
        return pick (ends);
    }

    std::string vstPath()
    {
        static const char* const paths[] = { "/v/A.vst", "/v/a.vst", "/v/A.vst ", "C:\\P\\B.dll", "C:/P/B.dll", "/v/C.vst/", "/v/\xc3\x89.vst", "/v/\xc3\xa9.vst", "/v/x y.vst", "/v/A:B.vst", "/v/\xff.vst", "//" };
        return pick (paths);
    }

    std::string word()
    {
        static const char* const words[] = { "", "", "Alpha", "alpha", "a b", "b", "a", "\xc3\x89t\xc3\xa9", "Zed", "x\xfe" };
        return pick (words);
    }

    std::string file (int lines, const std::function<std::string()>& line)
    {
        std::string text;
        for (int i = 0; i < lines; ++i)
            text += line() + end();
        if (random.nextBool())
            text += line(); // a last line without an end
        return text;
    }

    std::string triple()
    {
        switch (random.nextInt (4))
        {
            case 0: return vstPath() + "|" + std::to_string (random.nextInt (9)) + "|2" + (random.nextBool() ? "|x" : "");
            case 1: return "a|b";
            default: return "  " + vstPath() + ":" + std::to_string (random.nextInt (9)) + ":3";
        }
    }

    std::string knownVst()
    {
        if (random.nextInt (8) == 0)
            return "x;y";
        return vstPath() + ";" + word() + ";" + word() + ";" + word() + ";" + (random.nextBool() ? "1" : "0") + (random.nextBool() ? ";z" : "");
    }

    std::string code()
    {
        static const char* const codes[] = { "1", "2", "A", "a", "" };
        return pick (codes);
    }

    std::string auFilter() { return code() + ";" + code() + ";" + code() + ";1;" + word() + (random.nextBool() ? ";more" : ""); }

    std::string auKnown()
    {
        if (random.nextInt (8) == 0)
            return "1;2;3";
        return code() + ";1;" + code() + ";" + code() + ";a;b;c;d;" + word() + ";" + word() + ";z";
    }

    static void put (const juce::File& f, const std::string& bytes)
    {
        f.getParentDirectory().createDirectory();
        f.replaceWithData (bytes.data(), bytes.size());
    }

    void fill (const tvr::PloguePathsSvc& paths)
    {
        const auto vst = paths.getVstCaches();
        const auto au = paths.getAuCaches();
        put (vst.fileList, file (random.nextInt (6), [this] { return triple(); }));
        put (vst.filter, file (random.nextInt (3), [this] { return triple(); }));
        put (vst.known, file (random.nextInt (6), [this] { return knownVst(); }));
        put (au.filter, file (random.nextInt (6), [this] { return auFilter(); }));
        put (au.known, file (random.nextInt (4), [this] { return auKnown(); }));
        std::vector<std::pair<juce::String, tvr::RestorableStore::Entry>> stored;
        for (int i = random.nextInt (4); --i >= 0;)
        {
            const auto key = juce::String::fromUTF8 ((code() + ";" + code() + ";" + code()).c_str());
            stored.push_back ({ key, { key, "1;1;2;3;a;b;c;d;V;N;z", juce::String::fromUTF8 (word().c_str()), juce::String::fromUTF8 (word().c_str()), {}, {} } });
        }
        paths.getRestorableStoreFile().deleteFile();
        tvr::RestorableStore::rememberRemovedKnown (paths.getRestorableStoreFile(), stored, juce::Time (2026, 0, 1, 0, 0));
        put (paths.getBackupsDir().getChildFile ("au_x64.1.cache"), file (random.nextInt (4), [this] { return auKnown(); }));
    }
};
} // namespace

// The listing reads each file in one pass into what it shows, where it
// read every row whole into the plans' rows first: it shows what those
// rows show, in the same order, over folders of pieces that meet again.
TEST (TvrListingReads, TheListingShowsWhatThePlansRowsRead)
{
    const juce::int64 seed = 20261219;
    RandomCaches caches (seed);
    tvrtest::EngineFolder e;
    for (int round = 0; round < 300; ++round)
    {
        SCOPED_TRACE ("seed " + juce::String (seed) + ", folder " + juce::String (round));
        caches.fill (e.paths);
        EXPECT_EQ (shown (tvr::VstCacheSvc::listPlugins (e.paths.getVstCaches()).plugins), shown (ReferenceListing::vst (e.paths.getVstCaches())));
        EXPECT_EQ (shown (tvr::AuCacheSvc::listAuPlugins (e.paths.getAuCaches(), e.paths.getRestorableStoreFile(), e.paths.getBackupsDir(), e.paths.getLegacyBackupsDir(), {}).plugins),
                   shown (ReferenceListing::au (e.paths)));
        EXPECT_EQ (shown (tvr::PloguePluginCatalogMgr::listEngineFolder (e.paths, {}).plugins), shown (ReferenceListing::both (e.paths)));
        if (testing::Test::HasFailure())
            break;
    }
}

// The same, with a registry that knows the bundles of some units: each
// unit, known or named by the filter alone, excluded by a filter line or
// not, shows the bundle it answers for its key, and a VST plug-in its key
// as its path.
TEST (TvrListingReads, EachUnitShowsTheBundleItsKeyIsFoundIn)
{
    const tvr::AuCacheSvc::BundleLookup lookup = [] (const juce::String& key)
    { return key.startsWithChar ('1') || key.containsChar ('A') ? "/Library/Audio/Plug-Ins/Components/" + key + ".component" : juce::String(); };
    const juce::int64 seed = 20261226;
    RandomCaches caches (seed);
    tvrtest::EngineFolder e;
    for (int round = 0; round < 200; ++round)
    {
        SCOPED_TRACE ("seed " + juce::String (seed) + ", folder " + juce::String (round));
        caches.fill (e.paths);
        const auto listed = tvr::PloguePluginCatalogMgr::listEngineFolder (e.paths, lookup).plugins;
        EXPECT_EQ (shown (listed), shown (ReferenceListing::both (e.paths, lookup)));
        EXPECT_EQ (shown (tvr::AuCacheSvc::listAuPlugins (e.paths.getAuCaches(), e.paths.getRestorableStoreFile(), e.paths.getBackupsDir(), e.paths.getLegacyBackupsDir(), lookup).plugins),
                   shown (ReferenceListing::au (e.paths, lookup)));
        for (const auto& p : listed)
            EXPECT_TRUE (p.format != PluginInfo::vst || p.path == p.key) << p.key;
        if (testing::Test::HasFailure())
            break;
    }
}
