#include "engine/text/OutsideText.h"
#include "platform/TextDecoding.h"
#include "tests/fuzz/FuzzTargets.h"

#include <cstdlib>

namespace qvfuzz
{
const size_t stateFilesMaxBytes = (size_t) text::maxStateFileBytes.value + 1;

void stateFiles (const std::uint8_t* data, size_t size)
{
    const auto text = platform::decodeText (data, size);
    const auto read = text::parseOutsideXmlTree (text);
    if (read.ok() != read.valueOr ({}).isValid())
        std::abort(); // a tree exactly when the read succeeded

    // What the kit writes back must read again as the same tree.
    if (read.ok())
    {
        const auto again = text::parseOutsideXmlTree (read->toXmlString());
        if (! again.ok() || ! again->isEquivalentTo (read.get()))
            std::abort();
    }
}
} // namespace qvfuzz
