#include "tools/oxt/io/SidecarJsonFile.h"
#include "tools/oxt/model/ReadRules.h"
#include "engine/text/OutsideText.h"
#include "engine/text/TextUtils.h"

namespace oxt::sidecar
{
lang::Outcome<juce::String> jsonFileText (const juce::var& object)
{
    // JUCE's own text, made in time linear in its length; it ends its lines
    // in CR LF already, so its bytes are the file's.
    auto written = text::jsonText (object, false, 15);
    const auto bytes = (juce::int64) written.getNumBytesAsUTF8();
    const auto& limit = text::maxSidecarFileBytes;
    if (bytes > limit.value)
        return lang::Outcome<juce::String>::failure (
            lang::Diagnostic::of (limit.errorText ("would be " + juce::String (bytes) + " bytes, larger than " + juce::String (limit.value) + " bytes")));
    return written;
}

bool writeJsonFile (const juce::File& file, const juce::var& object)
{
    if (file == juce::File())
        return false;

    const auto written = jsonFileText (object);
    return written.ok() && text::replaceFileWithText (file, written.get());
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
