#include "engine/text/OutsideText.h"
#include "engine/text/TextFileDatabase.h"
#include "tests/fuzz/FuzzSupport.h"
#include "tests/fuzz/FuzzTargets.h"

#include <cstdlib>

namespace qvfuzz
{
const size_t textDatabasesMaxBytes = (size_t) text::maxMailboxFileBytes.value + 1;

void textDatabases (const std::uint8_t* data, size_t size)
{
    const auto file = scratchFileWith ("database.txt", data, size);
    if (file == juce::File())
        return;
    core::db::TextFileDatabase database (file.getParentDirectory(), {}, "database");
    if (! database.loadFileToMap())
        std::abort(); // reading never fails
    // A key read is one of the section's, and no key holds a line break.
    for (const auto& [key, value] : database.getCreateSection ("Options"))
        if (key.isEmpty() || key.containsAnyOf ("\r\n") || database.getVarFromMap ("Options", key) != value)
            std::abort();
}
} // namespace qvfuzz
