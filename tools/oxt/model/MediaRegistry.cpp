/*
 * Builds media item nodes from JSON and answers, by media id, which status an item has and which
 * file it stands for. Status and file lookups both go through find, so an empty or unregistered id
 * ends as Missing or as an empty File, not as an error. The wrappers are handles on the ValueTree
 * they are given and see later changes to it. The base folder is held beside the tree and matters
 * only to items whose location is "local".
 */
#include "tools/oxt/model/MediaRegistry.h"

#include "tools/oxt/model/Ids.h"
#include "tools/oxt/model/ReadRules.h"

namespace oxt
{
namespace
{
    const juce::String localLocation { "local" };
} // namespace

MediaItem::MediaItem (juce::ValueTree node)
    : tree (std::move (node))
{
}

juce::ValueTree MediaItem::fromJson (const juce::var& object, const MediaItemKeys& keys)
{
    const auto& sampleRate = object[keys.sampleRate];
    const auto& length = object[keys.lengthInSamples];
    // The null test has to come before the lookup, because a stored form without a location key
    // passes nullptr; the empty text it gives becomes "external" below.
    const auto location = keys.location != nullptr ? object[keys.location].toString() : juce::String();

    juce::ValueTree item (ids::MEDIA_ITEM);
    item.setProperty (ids::mediaId, object[keys.mediaId].toString(), nullptr);
    item.setProperty (ids::location, location.isEmpty() ? juce::String ("external") : location, nullptr);
    item.setProperty (ids::path, object[keys.path].toString(), nullptr);
    item.setProperty (ids::displayName, object[keys.displayName].toString(), nullptr);
    // The type test stops numeric text from being converted: the string "44100" gives 0.0, as does
    // a missing key.
    item.setProperty (ids::sampleRate, (sampleRate.isDouble() || sampleRate.isInt() || sampleRate.isInt64()) ? static_cast<double> (sampleRate) : 0.0, nullptr);
    item.setProperty (ids::numChannels, intFromVar (object[keys.numChannels]), nullptr);
    item.setProperty (ids::lengthInSamples, (length.isInt64() || length.isInt() || length.isDouble()) ? int64FromVar (length) : juce::int64 { 0 }, nullptr);
    item.setProperty (ids::status, MediaStatus::fromString (object[keys.status].toString()).toString(), nullptr);
    return item;
}

juce::String MediaItem::getMediaId() const { return tree[ids::mediaId].toString(); }
juce::String MediaItem::getLocation() const { return tree.getProperty (ids::location, "external").toString(); }
juce::String MediaItem::getPath() const { return tree[ids::path].toString(); }
MediaStatus MediaItem::getStatus() const { return MediaStatus::fromString (tree[ids::status].toString()); }

MediaRegistry::MediaRegistry (juce::ValueTree node, juce::File baseFolderToUse)
    : tree (std::move (node)), baseFolder (std::move (baseFolderToUse))
{
}

std::optional<MediaItem> MediaRegistry::find (juce::StringRef mediaId) const
{
    // An item without a mediaId also reads as the empty text, so without this check an empty id
    // would match it.
    if (mediaId.isEmpty())
        return std::nullopt;

    for (const auto& item : tree)
        if (item[ids::mediaId].toString() == mediaId)
            return MediaItem (item);

    return std::nullopt;
}

MediaStatus MediaRegistry::getStatus (juce::StringRef mediaId) const
{
    const auto item = find (mediaId);
    return item ? item->getStatus() : MediaStatus (MediaStatus::Missing);
}

void MediaRegistry::forEach (const std::function<void (MediaItem)>& fn) const
{
    // The function may append items, and they are visited too; if it removes the current item, the
    // next one moves into its index and is skipped.
    for (int i = 0; i < tree.getNumChildren(); ++i)
        fn (MediaItem (tree.getChild (i)));
}

juce::File MediaRegistry::resolveFile (juce::StringRef mediaId) const
{
    const auto item = find (mediaId);

    if (! item)
        return {};

    const auto path = item->getPath();

    // Only the exact text "local" uses the base folder; for any other location there is nothing to
    // resolve a relative path against, so it gives an empty File.
    if (item->getLocation() != localLocation)
        return juce::File::isAbsolutePath (path) ? juce::File (path) : juce::File();

    // getChildFile returns an absolute path as it is, ignoring the base folder, so such paths are
    // turned away before it is called.
    if (baseFolder == juce::File() || path.isEmpty() || juce::File::isAbsolutePath (path) || path.startsWithChar ('~'))
        return {};

    // The sidecar comes with the score from anywhere: a "local" path that
    // climbs out of the base folder ("../../.ssh/id_rsa") names nothing.
    const auto file = baseFolder.getChildFile (path);
    return file.isAChildOf (baseFolder) ? file : juce::File();
}
} // namespace oxt
