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
    const auto request = readOpenRequest (text);
    if (! request.ok())
        return;

    // The request it makes: the code trimmed; a summons with its folder
    // trimmed and not empty, or none, and no payload of a host plug-in.
    if (request.get().code != request.get().code.trim())
        std::abort();
    if (const auto& summons = request.get().summons)
        if ((summons->commDir && (summons->commDir->isEmpty() || *summons->commDir != summons->commDir->trim())) || summons->hostPayload.isNotEmpty())
            std::abort();
}
} // namespace qvfuzz
