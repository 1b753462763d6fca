#include "engine/text/OutsideText.h"
#include "platform/TextDecoding.h"
#include "tests/fuzz/FuzzSupport.h"
#include "tests/fuzz/FuzzTargets.h"
#include "tools/cvt/chat/ScriptRejectionLog.h"

#include <cstdlib>

namespace qvfuzz
{
const size_t scriptRejectionLogsMaxBytes = (size_t) text::maxStateFileBytes.value + 1;

void scriptRejectionLogs (const std::uint8_t* data, size_t size)
{
    const auto file = scratchFileWith (cvt::ScriptRejectionLog::fileName, data, size);
    if (file == juce::File())
        return;
    // Whatever the file held, a count recorded leaves a file whose counts
    // hold that pair, unless the counts with it would pass the bound their
    // reader applies: then the count is lost and the file stays as it was.
    cvt::ScriptRejectionLog::record (text::KeptFile::in (file.getParentDirectory(), file.getFileName()).valueOr ({}), { "parse", "fuzz" }, true);
    juce::MemoryBlock after;
    if (! file.loadFileAsData (after))
        std::abort();
    const auto written = text::parseOutsideJson (platform::decodeText (after.getData(), after.getSize()));
    bool found = false;
    if (written.ok() && written->getProperty ("counts", {}).isArray())
        for (const auto& entry : *written->getProperty ("counts", {}).getArray())
            found = found || (entry["category"].toString() == "parse" && entry["construct"].toString() == "fuzz" && (int) entry["count"] >= 1);
    if (found)
        return;
    // What was read, written again compactly, and the pair and the time
    // of the change: well within this of what the record writes.
    constexpr size_t slack = 256;
    const auto before = text::parseOutsideJson (platform::decodeText (data, size));
    const auto full = before.ok() && juce::JSON::toString (before.get(), true).getNumBytesAsUTF8() + slack > (size_t) text::maxStateFileBytes.value;
    if (! full || after != juce::MemoryBlock (data, size))
        std::abort();
}
} // namespace qvfuzz
