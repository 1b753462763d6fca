// Tovrin's listing and plans read each file they need once: a thousand
// units out of the known list, a 15 MB store, an older tool's store and
// twenty backups, each counted as the system opens it (inotify), so that
// the cost is held without a clock.

#include "tests/tools/tvr/TvrTestSupport.h"
#include "tools/tvr/cache/AuCacheSvc.h"
#include "tools/tvr/cache/PloguePluginCatalogMgr.h"

#include <map>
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
