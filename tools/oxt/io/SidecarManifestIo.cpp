/*
 * Writes the small JSON file that marks a sidecar folder with its schema version, the score's base
 * name and the time of writing.
 */
#include "tools/oxt/io/SidecarManifestIo.h"

#include "platform/Clock.h"

#include "tools/oxt/io/SidecarJsonFile.h"
#include "tools/oxt/io/SidecarKeys.h"

namespace oxt::sidecar
{
bool SidecarManifestIo::writeInitial (const SidecarPaths& paths, Score score)
{
    return write (paths, score);
}

bool SidecarManifestIo::write (const SidecarPaths& paths, Score score)
{
    if (paths.manifest == juce::File())
        return false;

    auto* object = new juce::DynamicObject();
    // The var owns the object from here on, so the raw pointer needs no delete and is usable until
    // the return.
    const juce::var root (object);
    object->setProperty (key::schemaVersion, key::currentSchemaVersion);
    object->setProperty (key::sibBaseName, juce::File (score.getHostFileName()).getFileNameWithoutExtension());
    object->setProperty (key::writtenUtc, juce::Time (platform::systemClock()->wallClockMs()).toISO8601 (true));
    return writeJsonFile (paths.manifest, root);
}
} // namespace oxt::sidecar
