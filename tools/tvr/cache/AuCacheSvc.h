#pragma once

#include "tools/tvr/cache/CacheText.h"
#include "tools/tvr/cache/PloguePathsSvc.h"
#include "tools/tvr/cache/PluginInfo.h"
#include "tools/tvr/cache/VstCacheSvc.h"

#include <functional>
#include <stop_token>
#include <string_view>

namespace tvr
{
/** The AU caches: their row forms, the listing and the plans. */
class AuCacheSvc
{
public:
    /** A row of au_filter_x64.cache. */
    struct AuFilterRow
    {
        juce::String manufacturer, type, subtype, flags, rest, rawLine, key;
    };

    /** A row of au_x64.cache. */
    struct AuKnownRow
    {
        juce::String subtype, flags, manufacturer, type, vendor, name, rawLine, key;
    };

    using AuListResult = PluginListResult;
    using BlacklistWritePlan = BlacklistPlanOf<AuKnownRow>;

    /** The component bundle of an identity key, or an empty path. */
    using BundleLookup = std::function<juce::String (const juce::String& identityKey)>;

    /** row := manufacturer ";" type ";" subtype ";" flags ";" rest, the first
        three not empty. */
    static std::vector<AuFilterRow> parseAuFilterLines (const juce::String& text, juce::StringArray* rejected = nullptr);

    /** row := subtype ";" flags ";" manufacturer ";" type (";" any){4}
        ";" vendor ";" name (";" any)* — at least 11 fields. */
    static std::vector<AuKnownRow> parseAuKnownRawLines (const juce::String& text, juce::StringArray* rejected = nullptr);

    /** Hands take (row) each known row of the text whose key fresh (key)
        takes, in the text's order; a row is made only then, so that a
        backup of many rows of few keys costs its lines, not its rows. */
    static void forEachNewKnownRow (const juce::String& text, const std::function<bool (std::string_view key)>& fresh, const std::function<void (AuKnownRow)>& take);

    /** Hands take (key, name, vendor) the key, name and vendor of each known
        row of the text, in the text's order, as its row would hold them:
        UTF-8, valid during the call. */
    static void forEachKnownName (std::string_view text, const std::function<void (std::string_view key, std::string_view name, std::string_view vendor)>& take);

    /** This platform has no audio-unit registry: the answer is always "no
        bundle". */
    static juce::String bundleFileForIdentity (const juce::String& identityKey);

    /** The AU plug-ins: the known rows, and the units only the filter names,
        named from the store, the older stores or the backups, each of which
        is read at most once. */
    static AuListResult listAuPlugins (const AuCachePaths& paths, const juce::File& storeFile, const juce::File& backupsDir, const juce::File& legacyBackupsDir, const BundleLookup& lookup = bundleFileForIdentity);

    /** The same, reading the caches through `reads`, which a listing's other
        steps share; a stop asked ends it between its files and its units,
        with what it has. */
    static AuListResult listAuPlugins (const AuCachePaths& paths, const juce::File& storeFile, const juce::File& backupsDir, const juce::File& legacyBackupsDir, const BundleLookup& lookup, cacheText::CacheReads& reads, const std::stop_token& stop = {});

    /** The units listAuPlugins lists, added to `rows` in the order it reads
        them, for a listing that orders both formats at once; answers what
        the user is to be told of the reading. */
    static juce::StringArray listAuRows (const AuCachePaths& paths, const juce::File& storeFile, const juce::File& backupsDir, const juce::File& legacyBackupsDir, const BundleLookup& lookup,
                                         cacheText::CacheReads& reads, const std::stop_token& stop, PluginRows& rows);

    static BlacklistWritePlan planAuBlacklistMerge (const AuCachePaths& paths, const juce::StringArray& selectedKeys, const juce::File& storeFile, const juce::File& backupsDir, const juce::File& legacyBackupsDir);

    static VstCacheSvc::RestoreWritePlan planAuRestore (const AuCachePaths& paths, const juce::StringArray& selectedKeys, const juce::File& storeFile, const juce::File& backupsDir, const juce::File& legacyBackupsDir);
};
} // namespace tvr
