#include "engine/install/MuseScoreSupport.h"
#include "engine/text/OutsideText.h"
#include "platform/TextDecoding.h"
#include "tests/fuzz/FuzzTargets.h"

#include <cstdlib>

namespace qvfuzz
{
// The settings file is read as any other text file of the kit.
const size_t museScoreSettingsMaxBytes = (size_t) text::maxMailboxFileBytes.value + 1;

void museScoreSettings (const std::uint8_t* data, size_t size)
{
    const auto text = platform::decodeText (data, size);
    const auto value = engine::readMyPluginsSetting (text);
    // The value is one line's, trimmed.
    if (value.containsAnyOf ("\r\n") || value != value.trim())
        std::abort();
}
} // namespace qvfuzz
