#include "engine/text/OutsideText.h"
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
    // hold that pair.
    cvt::ScriptRejectionLog::record (text::KeptFile::in (file.getParentDirectory(), file.getFileName()).valueOr ({}), { "parse", "fuzz" }, true);
    const auto written = text::parseOutsideJson (file.loadFileAsString());
    if (! written.ok() || ! written->getProperty ("counts", {}).isArray())
        std::abort();
    bool found = false;
    for (const auto& entry : *written->getProperty ("counts", {}).getArray())
        found = found || (entry["category"].toString() == "parse" && entry["construct"].toString() == "fuzz" && (int) entry["count"] >= 1);
    if (! found)
        std::abort();
}
} // namespace qvfuzz
