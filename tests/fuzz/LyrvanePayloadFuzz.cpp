#include "engine/text/OutsideText.h"
#include "platform/TextDecoding.h"
#include "tests/fuzz/FuzzTargets.h"
#include "tools/lv/Lyrvane.h"

#include <cstdlib>

namespace qvfuzz
{
// The payload comes in a mailbox line.
const size_t lyrvanePayloadsMaxBytes = (size_t) text::maxMailboxFileBytes.value + 1;

void lyrvanePayloads (const std::uint8_t* data, size_t size)
{
    // The key at the selection, as a summons carries it: its pedals, set
    // and sent as the tool sends them, read back as the same pedals.
    const auto pedaling = lv::Lyrvane::pedalingOfPayload (platform::decodeUtf8 (data, size));
    if (! pedaling)
        return;
    lv::LvState state;
    state.setPedaling (*pedaling);
    lv::ActionApply::buildArg (state);
    lv::ActionInsertDiagram::buildArg (state);
    if (lv::LvPedaling::fromString (pedaling->toString()).toString() != pedaling->toString())
        std::abort();
}
} // namespace qvfuzz
