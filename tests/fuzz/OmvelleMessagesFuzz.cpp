#include "tests/fuzz/FuzzSupport.h"
#include "tests/fuzz/FuzzTargets.h"
#include "tools/omv/Omvelle.h"

#include <cstdlib>

namespace qvfuzz
{
// The answer is one reply frame, the larger of the two.
const size_t omvelleMessagesMaxBytes = comm::invocation::maxIncomingFrameBytes + 1;

void omvelleMessages (const std::uint8_t* data, size_t size)
{
    // The bytes as a summons' payload, then as the answer to "loadHostScore":
    // only absolute paths are ever taken.
    const auto pdf = omv::pdfOfSummons (platform::decodeText (data, size));
    if (pdf != juce::File() && ! juce::File::isAbsolutePath (pdf.getFullPathName()))
        std::abort();

    const auto reply = hostReplyOf (data, size);
    const auto answer = omv::readHostScoreAnswer (reply);
    if (! reply.isObject() && (answer.result.ok() || answer.pdf != juce::File()))
        std::abort();
}
} // namespace qvfuzz
