#include "engine/comm/MailboxLines.h"
#include "engine/text/OutsideText.h"
#include "platform/TextDecoding.h"
#include "tests/fuzz/FuzzTargets.h"

#include <cstdlib>

namespace qvfuzz
{
const size_t mailboxLinesMaxBytes = (size_t) text::maxMailboxFileBytes.value + 1;

void mailboxLines (const std::uint8_t* data, size_t size)
{
    // Cut as every mailbox file is: a line that holds a NUL is left out and
    // named by its number, in order, and the lines after it are read.
    const auto read = platform::decodeTextLines (data, size);
    int previous = 0;
    for (const auto number : read.linesWithNul)
    {
        if (number <= previous || number > read.lines.size() + read.linesWithNul.size())
            std::abort();
        previous = number;
    }

    for (const auto& line : read.lines)
    {
        const auto host = comm::mailbox::parseHostLine (line);
        // The payload is what follows the first "|", whole.
        if (host.ok() && line.containsChar ('|') && ! line.endsWith (host->payload))
            std::abort();

        if (const auto id = comm::mailbox::guestLineId (line); id && ! line.containsChar (':'))
            std::abort();

        juce::int32 value = 0;
        comm::mailbox::readCounterLine (line, "currentMessageId", value);
        comm::mailbox::readCounterLine (line, "lastReceived", value);
    }
}
} // namespace qvfuzz
