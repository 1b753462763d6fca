#include "engine/text/OutsideText.h"
#include "platform/TextDecoding.h"
#include "tests/fuzz/FuzzSupport.h"
#include "tests/fuzz/FuzzTargets.h"
#include "tools/syv/Sayvel.h"

#include <cstdlib>

namespace qvfuzz
{
// The tag comes as the payload of a mailbox line; the "preApply" answer as
// one reply frame.
const size_t signatureTagsMaxBytes = (size_t) text::maxMailboxFileBytes.value + 1;
const size_t sayvelRepliesMaxBytes = comm::invocation::maxIncomingFrameBytes + 1;

void signatureTags (const std::uint8_t* data, size_t size)
{
    // The tag text in effect at the selection, as a summons carries it.
    const auto read = syv::Sayvel::readPayload (platform::decodeUtf8 (data, size));
    if (! read)
        return;
    auto layout = *read;
    if (layout.getDys().size() > syv::SignatureDys::maxCount)
        std::abort();

    // What is read once writes back the same tag every later time.
    const auto lines = layout.toTagLines();
    const auto again = syv::Sayvel::readPayload (lines.joinIntoString (""));
    if (! again || again->toTagLines() != lines)
        std::abort();
}

void sayvelReplies (const std::uint8_t* data, size_t size)
{
    // The editor holds a signature of two slots with their heights; the
    // bytes are the host's answer to "preApply", which names the staves.
    syv::State state;
    static const auto tag = syv::Sayvel::readPayload (
        R"({"signature":[{"so": 0, "at": "QuarterFlat", "pc": "E"},{"so": 1, "at": "Flat", "pc": "B"}],"dys":[48, 0]})");
    state.getOrCreateSignatureLayout().getTree().copyPropertiesAndChildrenFrom (tag->getTree(), nullptr);

    const auto reply = hostReplyOf (data, size);
    const auto read = syv::Sayvel::applyArgFor (reply, state);
    if (! read.ok())
    {
        // Refused only for a list past the bound, by its name.
        if (reply["staffList"].size() <= syv::Sayvel::maxStaves.value || ! read.errorText().contains (syv::Sayvel::maxStaves.name))
            std::abort();
        return;
    }
    const auto& arg = read.get();
    if (arg.isVoid())
        return;
    // One layout for each staff listed with a signature, each carrying
    // the tag of the signature the user built.
    const auto* layouts = arg["staffSigLayouts"].getArray();
    if (layouts == nullptr || layouts->size() > reply["staffList"].size())
        std::abort();
    for (const auto& layout : *layouts)
        if (layout["signature"].isObject() && layout["signature"]["tagLines"].size() == 0)
            std::abort();
}
} // namespace qvfuzz
