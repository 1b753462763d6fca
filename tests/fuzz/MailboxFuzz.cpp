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
    const auto text = platform::decodeText (data, size); // as every mailbox file is read
    juce::StringArray lines;
    lines.addLines (text);

    for (const auto& line : lines)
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
