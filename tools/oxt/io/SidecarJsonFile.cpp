#include "tools/oxt/io/SidecarJsonFile.h"
#include "tools/oxt/model/ReadRules.h"

namespace oxt::sidecar
{
bool writeJsonFile (const juce::File& file, const juce::var& object)
{
    if (file == juce::File())
        return false;

    return file.replaceWithText (juce::JSON::toString (object, false, 15), false, false, "\r\n");
}

juce::var readJsonObject (const juce::File& file)
{
    if (! file.existsAsFile())
        return {};

    juce::var parsed;

    if (juce::JSON::parse (file.loadFileAsString(), parsed).failed() || ! isJsonObject (parsed))
        return {};

    return parsed;
}
} // namespace oxt::sidecar
