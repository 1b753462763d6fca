/*
 * Turns the media registry into JSON and back. encode and write share poolObject, so both give the
 * same content, while load rebuilds the items through itemFromSource. An empty location becomes
 * "external" in both directions. load replaces the registry's items, and only once it has found a
 * sources array.
 */
#include "tools/oxt/audio/MediaPoolIo.h"

#include "tools/oxt/audio/SidecarJsonFile.h"
#include "tools/oxt/model/Ids.h"
#include "tools/oxt/model/ReadRules.h"

namespace oxt::sidecar
{
namespace
{
    namespace key
    {
        // These names are the file format, shared by writer and reader: rename one and files
        // already written load that field as absent, or fail to load at all in the case of
        // sources.
        const juce::Identifier schemaVersion { "schemaVersion" };
        const juce::Identifier sources { "sources" };
        const juce::Identifier id { "id" };
        const juce::Identifier location { "location" };
        const juce::Identifier path { "path" };
        const juce::Identifier displayName { "displayName" };
        const juce::Identifier sampleRate { "sampleRate" };
        const juce::Identifier numChannels { "numChannels" };
        const juce::Identifier lengthInSamples { "lengthInSamples" };
        const juce::Identifier status { "status" };
    } // namespace key

    juce::String locationOrExternal (const juce::String& location)
    {
        return location.isEmpty() ? juce::String ("external") : location;
    }

    juce::var poolObject (MediaRegistry registry)
    {
        juce::Array<juce::var> sources;

        registry.forEach ([&sources] (MediaItem item) {
            const auto node = item.getValueTree();
            auto* source = new juce::DynamicObject();
            // The var owns the object from here on, and the array keeps it alive while its
            // properties are set.
            sources.add (juce::var (source));
            source->setProperty (key::id, node[ids::mediaId].toString());
            source->setProperty (key::location, locationOrExternal (node[ids::location].toString()));
            source->setProperty (key::path, node[ids::path].toString());
            source->setProperty (key::displayName, node[ids::displayName].toString());
            // A number the item lacks is written as 0, and a missing id, path or displayName as
            // empty text.
            source->setProperty (key::sampleRate, static_cast<double> (node[ids::sampleRate]));
            source->setProperty (key::numChannels, static_cast<int> (node[ids::numChannels]));
            source->setProperty (key::lengthInSamples, static_cast<juce::int64> (node[ids::lengthInSamples]));
            source->setProperty (key::status, MediaStatus::fromString (node[ids::status].toString()).toString());
        });

        auto* object = new juce::DynamicObject();
        const juce::var root (object);
        object->setProperty (key::schemaVersion, 1);
        // This copies the array, so it must come after forEach has filled it.
        object->setProperty (key::sources, sources);
        return root;
    }

    juce::ValueTree itemFromSource (const juce::var& source)
    {
        const auto& sampleRate = source[key::sampleRate];
        const auto& length = source[key::lengthInSamples];

        juce::ValueTree item (ids::MEDIA_ITEM);
        item.setProperty (ids::mediaId, source[key::id].toString(), nullptr);
        item.setProperty (ids::location, locationOrExternal (source[key::location].toString()), nullptr);
        item.setProperty (ids::path, source[key::path].toString(), nullptr);
        item.setProperty (ids::displayName, source[key::displayName].toString(), nullptr);
        // A whole number in JSON arrives as an int, so each number type is taken; text such as
        // "48000" gives 0.0.
        item.setProperty (ids::sampleRate, (sampleRate.isDouble() || sampleRate.isInt() || sampleRate.isInt64()) ? static_cast<double> (sampleRate) : 0.0, nullptr);
        item.setProperty (ids::numChannels, intFromVar (source[key::numChannels]), nullptr);
        item.setProperty (ids::lengthInSamples, (length.isInt64() || length.isInt() || length.isDouble()) ? int64FromVar (length) : juce::int64 { 0 }, nullptr);
        item.setProperty (ids::status, MediaStatus::fromString (source[key::status].toString()).toString(), nullptr);
        return item;
    }
} // namespace

juce::String MediaPoolIo::encode (MediaRegistry registry)
{
    return juce::JSON::toString (poolObject (registry), false, 15);
}

bool MediaPoolIo::write (const juce::File& file, MediaRegistry registry)
{
    return writeJsonFile (file, poolObject (registry));
}

bool MediaPoolIo::load (const juce::File& file, MediaRegistry registry)
{
    const auto root = readJsonObject (file);
    const auto* sources = root[key::sources].getArray();

    // Returning before the clear keeps the registry as it was when there is no sources array.
    if (sources == nullptr)
        return false;

    // The tree handle shares its data with the caller's registry, though that was passed by value.
    auto node = registry.getValueTree();
    node.removeAllChildren (nullptr);

    // Entries that are no objects are skipped, and ids are not compared: two sources with one id
    // give two items. An empty array leaves an empty registry and still counts as loaded.
    for (const auto& source : *sources)
        if (isJsonObject (source))
            node.appendChild (itemFromSource (source), nullptr);

    return true;
}
} // namespace oxt::sidecar
