#pragma once

#include "tools/tvr/cache/CacheText.h"
#include "tools/tvr/cache/PloguePathsSvc.h"
#include "tools/tvr/cache/PluginInfo.h"
#include "tools/tvr/cache/RestorableStore.h"

#include <functional>
#include <stop_token>
#include <string_view>

namespace tvr
{
class PluginRows;

/** The VST caches: their line forms, the listing, and the blacklist and
    restore plans. Pure functions over the files; nothing here writes but
    writeTextFile and backupCacheFile. */
class VstCacheSvc
{
public:
    /** A line of vst_filter_x64.cache or vstfilelist_x64.cache. */
    struct TripleLine
    {
        juce::String path;
        juce::int64 size = 0;
        juce::int64 modifiedSeconds = 0; // whole seconds since 1970 UTC
        juce::String line; // canonical: path:size:time
        juce::String key;
    };

    /** A row of vst_x64.cache. */
    struct KnownRow
    {
        juce::String path, name, vendor;
        bool loaded = false;
        juce::String rawLine, key;
    };

    using VstListResult = PluginListResult;
    using BlacklistWritePlan = BlacklistPlanOf<KnownRow>;

    struct RestoreWritePlan
    {
        juce::String filterText, knownText;
        juce::StringArray restoredKeys;
    };

    /** line  := path "|" size "|" time ("|" any)*  |  path ":" size ":" time
        (split at the last two colons, so the path may hold colons). Lines
        that do not parse go to `rejected` when given. */
    static std::vector<TripleLine> parseTripleLines (const juce::String& text, juce::StringArray* rejected = nullptr);
    static juce::String formatTripleLine (const juce::String& path, juce::int64 size, juce::int64 modifiedSeconds);

    /** row := path ";" field1 ";" field2 ";" vendor (";" any)* */
    static std::vector<KnownRow> parseKnownRawLines (const juce::String& text, juce::StringArray* rejected = nullptr);

    /** Hands take (row) each known row of the text whose key fresh (key)
        takes, in the text's order; a row is made only then, so that a
        backup of many rows of few keys costs its lines, not its rows. */
    static void forEachNewKnownRow (const juce::String& text, const std::function<bool (std::string_view key)>& fresh, const std::function<void (KnownRow)>& take);

    /** Hands take (key, name, vendor) the key, name and vendor of each known
        row of the text, in the text's order, as its row would hold them:
        UTF-8, valid during the call. */
    static void forEachKnownName (std::string_view text, const std::function<void (std::string_view key, std::string_view name, std::string_view vendor)>& take);

    /** Writes the text atomically (see cacheText::renderForFile for the line
        ends). False when the write failed. */
    static bool writeTextFile (const juce::File& file, const juce::String& text);

    static VstListResult listPlugins (const VstCachePaths& paths);

    /** The same, reading the caches through `reads`, which a listing's other
        steps share; a stop asked ends it between its files, with what it
        has. */
    static VstListResult listPlugins (const VstCachePaths& paths, cacheText::CacheReads& reads, const std::stop_token& stop = {});

    /** The plug-ins listPlugins lists, added to `rows` in the order their
        keys first came, for a listing that orders both formats at once. */
    static void listRows (const VstCachePaths& paths, cacheText::CacheReads& reads, const std::stop_token& stop, PluginRows& rows);

    /** The filter gains the selected plug-ins and the known list loses their
        rows, each removed row with where it stood among the file's lines and
        the rows the store (when given) already holds out of it. */
    static BlacklistWritePlan planBlacklistMerge (const VstCachePaths& paths, const juce::StringArray& selectedKeys, const juce::File& storeFile = {});

    static RestoreWritePlan planRestore (const VstCachePaths& paths, const juce::StringArray& selectedKeys, const juce::File& storeFile, const juce::File& backupsDir, const juce::File& legacyBackupsDir);

    /** A dated, verified copy of the file in the folder, named
        <baseName>.<stamp>.cache (an empty one when the file is missing);
        a copy never replaces an earlier backup. The backup file, or why it
        could not be made whole (the system's words, the limit, the file
        that did not read back). */
    static lang::Outcome<juce::File> backupCacheFile (const juce::File& source, const juce::File& backupsDir, const juce::String& baseName, juce::Time now);
};
} // namespace tvr
