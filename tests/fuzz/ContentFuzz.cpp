#include "tests/fuzz/FuzzTargets.h"
#include "tools/omv/rounding/ContentParser.h"
#include "tools/omv/rounding/ContentSerializer.h"

#include <cstdlib>

namespace qvfuzz
{
void contentStreams (const std::uint8_t* data, size_t size)
{
    using namespace omv::rounding;
    const std::string_view text (reinterpret_cast<const char*> (data), size);
    const auto once = serializeContent (parseContent (text));
    // The normalised form is a fixed point: reading it again changes nothing.
    if (serializeContent (parseContent (once)) != once)
        std::abort();
}
} // namespace qvfuzz
