#include "engine/comm/MuseScoreMailbox.h"
#include "engine/text/OutsideText.h"
#include "platform/TextDecoding.h"
#include "tests/fuzz/FuzzTargets.h"

#include <cstdlib>

namespace qvfuzz
{
// A summons' payload comes in a mailbox line or the request file.
const size_t hostSessionsMaxBytes = (size_t) text::maxMailboxFileBytes.value + 1;

void hostSessions (const std::uint8_t* data, size_t size)
{
    const auto session = comm::readHostSession (platform::decodeText (data, size));
    // A comm folder only for MuseScore, and only an absolute one.
    if (session.commFolder && (! session.museScore || ! juce::File::isAbsolutePath (session.commFolder->getFullPathName())))
        std::abort();
}
} // namespace qvfuzz
