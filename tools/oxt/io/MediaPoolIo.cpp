/*
 * Converts the media registry to the JSON of the sidecar's pool file and back. Writing, loading
 * and the check for a new item share poolObject(), so the size is judged on the same content that
 * is written. load() builds a detached tree first and touches the registry after its last check,
 * which is why a refused file leaves the items in place.
 */
#include "tools/oxt/io/MediaPoolIo.h"

#include "tools/oxt/io/SidecarJsonFile.h"
#include "tools/oxt/io/SidecarKeys.h"
#include "tools/oxt/model/Ids.h"
#include "tools/oxt/model/ReadRules.h"
#include "engine/text/TextUtils.h"

namespace oxt::sidecar
{
namespace
{
    // An item without a location is written as "external", so the file does not carry an empty
    // one.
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
            // The var takes shared ownership of the object, so the raw pointer stays valid while
            // the properties are filled in.
            sources.add (juce::var (source));
            source->setProperty (key::source.mediaId, node[ids::mediaId].toString());
            source->setProperty (key::source.location, locationOrExternal (node[ids::location].toString()));
            source->setProperty (key::source.path, node[ids::path].toString());
            source->setProperty (key::source.displayName, node[ids::displayName].toString());
            source->setProperty (key::source.sampleRate, static_cast<double> (node[ids::sampleRate]));
            source->setProperty (key::source.numChannels, static_cast<int> (node[ids::numChannels]));
            // 64-bit, because a 32-bit count would run out after about 12.4 hours at 48 kHz.
            source->setProperty (key::source.lengthInSamples, static_cast<juce::int64> (node[ids::lengthInSamples]));
            source->setProperty (key::source.status, MediaStatus::fromString (node[ids::status].toString()).toString());
        });

        auto* object = new juce::DynamicObject();
        const juce::var root (object);
        object->setProperty (key::schemaVersion, key::currentSchemaVersion);
        object->setProperty (key::sources, sources);
        return root;
    }
} // namespace

juce::String MediaPoolIo::encode (MediaRegistry registry)
{
    return text::jsonText (poolObject (registry), false, 15);
}

lang::Outcome<bool> MediaPoolIo::canTake (MediaRegistry registry, const juce::ValueTree& item)
{
    // Tried on copies: the registry stays unchanged, and the item keeps its own parent, as a
    // ValueTree can have just one.
    auto grown = registry.getValueTree().createCopy();
    grown.appendChild (item.createCopy(), nullptr);
    const auto written = jsonFileText (poolObject (MediaRegistry (grown)));
    if (! written.ok())
        return written.failedAs<bool>();
    return true;
}

bool MediaPoolIo::write (const juce::File& file, MediaRegistry registry)
{
    return writeJsonFile (file, poolObject (registry));
}

bool MediaPoolIo::load (const juce::File& file, MediaRegistry registry)
{
    const auto root = readJsonObject (file);
    const auto* sources = root[key::sources].getArray();

    // A missing or unparsable file ends here too, before the registry is touched.
    if (sources == nullptr)
        return false;

    juce::ValueTree read (ids::MEDIA_REGISTRY);
    for (const auto& source : *sources)
        if (isJsonObject (source))
            read.appendChild (MediaItem::fromJson (source, key::source), nullptr);

    // Taken only when it can be written back as it will be read.
    if (! jsonFileText (poolObject (MediaRegistry (read))).ok())
        return false;

    auto node = registry.getValueTree();
    node.removeAllChildren (nullptr);
    while (read.getNumChildren() > 0)
    {
        // Detached before it is appended, again for the single parent; taking index 0 each time
        // keeps the file's order.
        auto item = read.getChild (0);
        read.removeChild (0, nullptr);
        node.appendChild (item, nullptr);
    }
    return true;
}
} // namespace oxt::sidecar
