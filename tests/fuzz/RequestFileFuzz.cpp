#include "app/KitApp.h"
#include "engine/text/OutsideText.h"
#include "platform/TextDecoding.h"
#include "tests/fuzz/FuzzTargets.h"

#include <cstdlib>

namespace qvfuzz
{
const size_t requestFilesMaxBytes = (size_t) text::maxRequestFileBytes.value + 1;

void requestFiles (const std::uint8_t* data, size_t size)
{
    const auto text = platform::decodeText (data, size);
    juce::var request;
    const auto refused = judgeOpenRequest (text, request);
    if (refused.isNotEmpty())
        return;
    if (! (request.isObject() && request["v"].isInt() && (int) request["v"] == 1))
        std::abort(); // only a version 1 object is a summons

    // The summons it makes: host and folder each trimmed and not empty, or
    // none, and no payload of a host plug-in.
    const auto summons = summonsFromOpenRequest (request);
    const auto trimmedOrNone = [] (const std::optional<juce::String>& field)
    { return ! field || (field->isNotEmpty() && *field == field->trim()); };
    if (! trimmedOrNone (summons.host) || ! trimmedOrNone (summons.commDir) || summons.hostPayload.isNotEmpty())
        std::abort();
}
} // namespace qvfuzz
