#include "tools/oxt/io/SidecarJsonFile.h"
#include "tools/oxt/model/ReadRules.h"
#include "engine/text/OutsideText.h"
#include "engine/text/TextUtils.h"

namespace oxt::sidecar
{
bool writeJsonFile (const juce::File& file, const juce::var& object)
{
    if (file == juce::File())
        return false;

    return text::replaceFileWithText (file, juce::JSON::toString (object, false, 15));
}

juce::var readJsonObject (const juce::File& file)
{
    const auto read = text::readTextFileWithin (file, text::maxSidecarFileBytes);
    if (! read.ok() || read.get().isEmpty())
        return {};

    const auto parsed = text::parseOutsideJson (read.get()).valueOr ({});

    if (! isJsonObject (parsed))
        return {};

    return parsed;
}
} // namespace oxt::sidecar
