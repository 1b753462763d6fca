// Tovrin's restores over every order of blacklists and restores: random
// caches (LF, CR LF, a lone CR, with and without a last line end, rows the
// tool cannot read, rows with blanks around them) and random sequences of
// changes, each known list held after every change to the oracle of its
// first lines less the excluded rows, in their order and with the file's
// own line ends, and every file back byte for byte once every unit is
// restored. Seeded; a failure names its seed.

#include "tests/engine/install/InstallTestSupport.h"
#include "tests/support/RunProgram.h"
#include "tests/tools/tvr/TvrTestSupport.h"
#include "tools/tvr/cache/PloguePluginCatalogMgr.h"
#include "tools/tvr/cache/RestorableStore.h"

#include <cstdlib>
#include <random>
#include <set>
#include <sys/stat.h>

using tvr::PloguePluginCatalogMgr;
using tvr::RestorableStore;

namespace
{
/** A cache file as the test made it: its lines, its line end, whether its
    last line is ended, and whether it is there at all. */
struct CacheFile
{
    juce::String name;
    std::vector<juce::String> lines;
    juce::String end = "\r\n";
    bool lastEnded = true, exists = true;

    /** The bytes of the file with the lines kept (all when null). */
    juce::String bytes (const std::set<juce::String>* dropped = nullptr) const
    {
        juce::StringArray kept;
        for (const auto& l : lines)
            if (dropped == nullptr || dropped->count (l) == 0)
                kept.add (l);
        auto text = kept.joinIntoString (end);
        if (! kept.isEmpty() && lastEnded)
            text << end;
        return text;
    }
};

/** A plug-in the test moves: its key and its row in the known list. */
struct Unit
{
    juce::String key, knownLine;
};

/** A folder of its own on the memory file system when there is one: a
    test that makes thousands of changes, each syncing every file it writes
    to the disk, would otherwise wait on the disk for minutes. */
juce::File quickFolder()
{
    const juce::File shm ("/dev/shm");
    const auto parent = shm.isDirectory() && shm.hasWriteAccess() ? shm : juce::File::getSpecialLocation (juce::File::tempDirectory);
    // mkdtemp names and makes it in one step, so copies of this program
    // running at once never share one.
    auto path = (parent.getFullPathName() + "/qv-tvr-XXXXXX").toStdString();
    if (::mkdtemp (path.data()) == nullptr)
        ADD_FAILURE() << "no folder of its own in " << parent.getFullPathName();
    return juce::File (path);
}

/** An engine folder laid out from cache files, and its catalogue. */
struct Engine : tvrtest::EngineFolder
{
    qvtest::FakeProcessTable processes; // Sibelius does not run
    tvrtest::FixedClock clock;
    PloguePluginCatalogMgr catalogue { paths, [this]
                                       { return clock(); } };
    std::vector<CacheFile> files;
    CacheFile* vstKnown = nullptr;
    CacheFile* auKnown = nullptr;
    std::vector<Unit> units;

    Engine() : EngineFolder (quickFolder()) {}
    ~Engine() { dir.getParentDirectory().deleteRecursively(); }

    void lay()
    {
        for (const auto& f : files)
        {
            if (f.exists)
                put (file (f.name), f.bytes());
            else
                file (f.name).deleteFile();
        }
        // Written whole, an empty file is no file to JUCE.
        for (const auto& f : files)
        {
            if (f.exists && f.bytes().isEmpty())
            {
                ASSERT_TRUE (file (f.name).create().wasOk());
            }
        }
        catalogue.refresh();
    }

    std::map<juce::String, juce::String> caches() const
    {
        std::map<juce::String, juce::String> out;
        for (const auto& f : dir.findChildFiles (juce::File::findFiles, false, "*"))
            out[f.getFileName()] = bytes (f);
        return out;
    }

    std::map<juce::String, juce::String> cachesAsLaid() const
    {
        std::map<juce::String, juce::String> out;
        for (const auto& f : files)
            if (f.exists)
                out[f.name] = f.bytes();
        return out;
    }

    /** Each known list is its first lines less the excluded units' rows. */
    void expectKnownListsFor (const std::set<juce::String>& excluded) const
    {
        std::set<juce::String> gone;
        for (const auto& u : units)
            if (excluded.count (u.key) > 0)
                gone.insert (u.knownLine);
        for (const auto* known : { vstKnown, auKnown })
        {
            if (known == nullptr)
                continue;
            EXPECT_EQ (bytes (file (known->name)).replace ("\r", "\\r").replace ("\n", "\\n"),
                       known->bytes (&gone).replace ("\r", "\\r").replace ("\n", "\\n"))
                << known->name;
        }
    }
};

juce::String pick (std::mt19937& random, std::initializer_list<const char*> choices)
{
    std::uniform_int_distribution<size_t> d (0, choices.size() - 1);
    return *(choices.begin() + d (random));
}

bool chance (std::mt19937& random, double p) { return std::bernoulli_distribution (p) (random); }

int below (std::mt19937& random, int n) { return std::uniform_int_distribution<int> (0, n - 1) (random); }

/** A row with blanks around it now and then: the file keeps them. */
juce::String padded (std::mt19937& random, const juce::String& row)
{
    return (chance (random, 0.15) ? " " : "") + row + (chance (random, 0.15) ? "\t " : "");
}

/** Inserts the line at a random place among the lines. */
void insertAnywhere (std::mt19937& random, std::vector<juce::String>& lines, const juce::String& line)
{
    lines.insert (lines.begin() + below (random, (int) lines.size() + 1), line);
}

void randomForm (std::mt19937& random, CacheFile& f)
{
    f.end = pick (random, { "\r\n", "\n", "\r" });
    f.lastEnded = ! chance (random, 0.35);
}

/** Caches of up to six VST and six AU units among rows the test leaves
    alone (rows of other plug-ins and lines the tool cannot read), and
    filters that are missing, empty, or name other plug-ins. */
void layRandom (Engine& e, std::mt19937& random)
{
    e.files.resize (5);
    auto& fileList = e.files[0];
    auto& vstKnown = e.files[1];
    auto& vstFilter = e.files[2];
    auto& auKnown = e.files[3];
    auto& auFilter = e.files[4];
    fileList.name = "vstfilelist_x64.cache";
    vstKnown.name = "vst_x64.cache";
    vstFilter.name = "vst_filter_x64.cache";
    auKnown.name = "au_x64.cache";
    auFilter.name = "au_filter_x64.cache";
    for (auto& f : e.files)
        randomForm (random, f);

    const int vsts = below (random, 7), aus = vsts == 0 ? 1 + below (random, 6) : below (random, 7);
    for (int i = 0; i < vsts; ++i)
    {
        const auto path = "/v/P" + juce::String (i) + ".vst";
        const auto row = padded (random, path + ";;Plug " + juce::String (i) + ";Vendor " + juce::String (below (random, 3)) + ";" + juce::String (below (random, 2)));
        insertAnywhere (random, vstKnown.lines, row);
        insertAnywhere (random, fileList.lines, path + ":" + juce::String (100 + i) + ":" + juce::String (1700000000 + i));
        e.units.push_back ({ path, row });
    }
    for (int i = 0; i < aus; ++i)
    {
        const auto manufacturer = juce::String (1000 + i), type = juce::String (1635085685), subtype = juce::String (5000 + i);
        const auto row = padded (random, subtype + ";" + pick (random, { "1", "", "1048578" }) + ";" + manufacturer + ";" + type + ";a;b;c;d;Maker " + juce::String (i) + ";Unit " + juce::String (i) + ";z");
        insertAnywhere (random, auKnown.lines, row);
        e.units.push_back ({ manufacturer + ";" + type + ";" + subtype, row });
    }
    for (int n = below (random, 4); --n >= 0;)
        insertAnywhere (random, vstKnown.lines, "/o/Other" + juce::String (n) + ".vst;;Other;O;1");
    for (int n = below (random, 4); --n >= 0;)
        insertAnywhere (random, auKnown.lines, juce::String (7000 + n) + ";1;77;88;a;b;c;d;Other;Other " + juce::String (n) + ";z");
    for (auto* f : { &vstKnown, &auKnown, &fileList })
        for (int n = below (random, 3); --n >= 0;)
            insertAnywhere (random, f->lines, padded (random, "unreadable " + f->name + " " + juce::String (n)));

    // The filters: missing, empty, or with plug-ins the test does not move.
    for (auto* f : { &vstFilter, &auFilter })
    {
        const auto kind = below (random, 3);
        f->exists = kind > 0;
        for (int n = kind == 2 ? 1 + below (random, 2) : 0; --n >= 0;)
            f->lines.push_back (f == &vstFilter ? "/f/Excluded" + juce::String (n) + ".vst:1:1" : "9;9;" + juce::String (90 + n) + ";1;Gone");
    }
    // A format without units may have no known list at all.
    for (auto* known : { &vstKnown, &auKnown })
    {
        known->exists = (known == &vstKnown ? vsts : aus) > 0 || chance (random, 0.5);
        if (! known->exists)
            known->lines.clear();
    }
    e.vstKnown = &vstKnown;
    e.auKnown = &auKnown;
}

/** Runs one change, as the window would ask for it. */
void change (Engine& e, bool blacklist, const juce::StringArray& keys)
{
    if (juce::SystemStats::getEnvironmentVariable ("TVR_SEED", {}).isNotEmpty())
        std::cerr << (blacklist ? "blacklist " : "restore ") << keys.joinIntoString (", ") << "\n";
    SCOPED_TRACE ((blacklist ? "blacklist " : "restore ") + keys.joinIntoString (", "));
    const bool ok = blacklist ? e.catalogue.applyBlacklist (keys) : e.catalogue.restorePlugins (keys);
    ASSERT_TRUE (ok) << e.catalogue.getLastMessage();
}

/** Restores what is left, then holds every file to its first bytes and the
    store to having nothing left of them. */
void expectBackAsLaid (Engine& e, const std::set<juce::String>& excluded)
{
    for (const auto& key : excluded)
        change (e, false, { key });
    EXPECT_EQ (e.caches(), e.cachesAsLaid());
    juce::StringArray left;
    RestorableStore::readMembers (e.paths.getRestorableStoreFile()).valueOr ({}).forEach ([&left] (const juce::String& key, const juce::var&)
                                                                                          { left.add (key); });
    EXPECT_TRUE (left.isEmpty()) << left.joinIntoString (", ");
}
} // namespace

// Rows A B C; B blacklisted, then A; B restored, then A: the file came back
// B A C, whatever the format or the line end. A file without a last line
// end gained one, and one emptied by a blacklist came back with CR LF.
TEST (TvrRestoreOrder, RowsComeBackWhereTheyStoodInTheNamedOrder)
{
    struct Case
    {
        const char* what;
        bool au;
        const char* end;
        bool lastEnded;
    };
    const Case cases[] = {
        { "VST, LF", false, "\n", true },
        { "VST, CR LF", false, "\r\n", true },
        { "AU, LF", true, "\n", true },
        { "AU, CR LF", true, "\r\n", true },
        { "VST, LF, no last line end", false, "\n", false },
        { "AU, a lone CR, no last line end", true, "\r", false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        Engine e;
        CacheFile known { c.au ? "au_x64.cache" : "vst_x64.cache", {}, c.end, c.lastEnded, true };
        CacheFile fileList { "vstfilelist_x64.cache", {}, "\r\n", true, ! c.au };
        for (const auto* letter : { "A", "B", "C" })
        {
            const juce::String n (letter);
            const auto row = c.au ? juce::String ((int) n[0]) + ";1;11;22;a;b;c;d;Maker;" + n + ";z" : "/v/" + n + ".vst;;" + n + ";Maker;1";
            known.lines.push_back (row);
            e.units.push_back ({ c.au ? "11;22;" + juce::String ((int) n[0]) : "/v/" + n + ".vst", row });
            fileList.lines.push_back ("/v/" + n + ".vst:1:2");
        }
        e.files = { known, fileList };
        (c.au ? e.auKnown : e.vstKnown) = &e.files[0];
        e.lay();
        const auto a = e.units[0].key, b = e.units[1].key;

        change (e, true, { b });
        change (e, true, { a });
        e.expectKnownListsFor ({ a, b });
        change (e, false, { b });
        e.expectKnownListsFor ({ a });
        change (e, false, { a });
        EXPECT_EQ (e.caches(), e.cachesAsLaid());
    }
}

TEST (TvrRestoreOrder, AnyOrderOfBlacklistsAndRestoresGivesEveryFileBack)
{
    // TVR_SEED=n runs that seed alone.
    const auto only = juce::SystemStats::getEnvironmentVariable ("TVR_SEED", {}).getIntValue();
    for (unsigned seed = only > 0 ? (unsigned) only : 1; seed <= (only > 0 ? (unsigned) only : 300); ++seed)
    {
        SCOPED_TRACE ("seed " + juce::String (seed));
        std::mt19937 random (seed);
        Engine e;
        layRandom (e, random);
        e.lay();

        std::set<juce::String> excluded;
        for (int step = 1 + below (random, 8); --step >= 0;)
        {
            std::vector<juce::String> available, out;
            for (const auto& u : e.units)
                (excluded.count (u.key) > 0 ? out : available).push_back (u.key);
            const bool blacklist = out.empty() || (! available.empty() && chance (random, 0.55));
            auto& from = blacklist ? available : out;
            std::shuffle (from.begin(), from.end(), random);
            juce::StringArray keys;
            for (int n = 1 + below (random, (int) from.size()); --n >= 0;)
            {
                keys.add (from[(size_t) n]);
                if (blacklist)
                    excluded.insert (from[(size_t) n]);
                else
                    excluded.erase (from[(size_t) n]);
            }
            change (e, blacklist, keys);
            e.expectKnownListsFor (excluded);
            if (::testing::Test::HasFailure())
                return;
        }
        expectBackAsLaid (e, excluded);
        if (::testing::Test::HasFailure())
            return;
    }
}

// A read-only restorable-known.json was replaced, and became writable. A
// blacklist, whose rows it would have to keep, is refused and says why; a
// restore puts its rows back from it and leaves it as it is, and says so;
// "list" says it before either is tried.
TEST (TvrRestoreOrder, AReadOnlyStoreIsRespectedAndReported)
{
    Engine e;
    e.files = { { "vstfilelist_x64.cache", { "/v/A.vst:1:2", "/v/B.vst:3:4" } },
                { "vst_x64.cache", { "/v/A.vst;;A;M;1", "/v/B.vst;;B;M;1" } } };
    e.lay();
    ASSERT_TRUE (e.catalogue.applyBlacklist ({ "/v/A.vst" }));
    const auto store = e.paths.getRestorableStoreFile();
    ASSERT_EQ (::chmod (store.getFullPathName().toRawUTF8(), 0444), 0);
    const auto storeBytes = tvrtest::EngineFolder::bytes (store);
    const auto said = store.getFullPathName() + ": read-only, which the tool respects: it is left as it is";

    const auto list = qvtest::runProgram ({ TVRDRV, "list", e.dir.getFullPathName() });
    ASSERT_TRUE (list.succeeded()) << list.all();
    EXPECT_EQ (juce::JSON::parse (list.out)["refused"][0].toString(), said) << list.out;

    const auto before = e.caches();
    EXPECT_FALSE (e.catalogue.applyBlacklist ({ "/v/B.vst" }));
    EXPECT_TRUE (e.catalogue.getLastMessage().contains (said)) << e.catalogue.getLastMessage();
    EXPECT_EQ (e.caches(), before);

    EXPECT_TRUE (e.catalogue.restorePlugins ({ "/v/A.vst" })) << e.catalogue.getLastMessage();
    EXPECT_TRUE (e.catalogue.getLastMessage().contains (said)) << e.catalogue.getLastMessage();
    EXPECT_EQ (e.caches(), e.cachesAsLaid());
    EXPECT_EQ (tvrtest::EngineFolder::bytes (store), storeBytes);
    struct stat st {};
    ASSERT_EQ (::stat (store.getFullPathName().toRawUTF8(), &st), 0);
    EXPECT_EQ (st.st_mode & 0777, 0444u);
}

// "apply" said nothing of a linked backup folder that its listing set
// aside, where "list" said it.
TEST (TvrRestoreOrder, ApplySaysWhatListSays)
{
    Engine e;
    e.files = { { "vstfilelist_x64.cache", { "/v/A.vst:1:2" } }, { "vst_x64.cache", { "/v/A.vst;;A;M;1" } } };
    e.lay();
    qvtest::TempFolder outside;
    const auto linkBackups = [&]
    {
        e.paths.getBackupsDir().deleteRecursively();
        ASSERT_TRUE (outside.get().createSymbolicLink (e.paths.getBackupsDir(), true));
    };

    linkBackups();
    const auto list = qvtest::runProgram ({ TVRDRV, "list", e.dir.getFullPathName() });
    ASSERT_TRUE (list.succeeded()) << list.all();
    const auto listed = juce::JSON::parse (list.out)["notices"];
    ASSERT_EQ (listed.size(), 1) << list.out;

    // The driver reads only the processes started below this test, so
    // another test's stand-in "Sibelius" on a shared machine never counts.
    linkBackups();
    const auto apply = qvtest::runProgram ({ TVRDRV, "apply", "blacklist", e.dir.getFullPathName(), "/v/A.vst" });
    ASSERT_TRUE (apply.succeeded()) << apply.all();
    const auto applied = juce::JSON::parse (apply.out);
    ASSERT_EQ (applied["notices"].size(), 1) << apply.out;
    // The same sentence but for the name the link went to.
    EXPECT_EQ (applied["notices"][0].toString().upToFirstOccurrenceOf (";", false, false), listed[0].toString().upToFirstOccurrenceOf (";", false, false));
    EXPECT_EQ (applied["refused"].size(), 0);
}
