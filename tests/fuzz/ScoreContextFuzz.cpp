#include "engine/text/OutsideText.h"
#include "tests/fuzz/FuzzSupport.h"
#include "tests/fuzz/FuzzTargets.h"
#include "tools/cvt/contract/CommandSchema.h"
#include "tools/cvt/contract/ReadTools.h"

#include <cstdlib>

namespace qvfuzz
{
// The context is one reply frame.
const size_t scoreContextsMaxBytes = comm::invocation::maxIncomingFrameBytes + 1;

void scoreContexts (const std::uint8_t* data, size_t size)
{
    // A score context and the host's answers arrive as replies of the host.
    auto context = hostReplyOf (data, size);
    if (context.isVoid())
        return;

    const auto before = text::parseOutsideJsonValue (juce::JSON::toString (context, true)).valueOr ({});
    cvt::CommandSchema::prepareContext (context);

    // Every listed staff has a name, and a context has not changed against itself.
    if (auto* staves = context["staffList"].getArray())
        for (const auto& staff : *staves)
            if (staff.isObject() && staff["label"].toString().isEmpty())
                std::abort();
    if (cvt::CommandSchema::describeStaffChanges (context, context).isNotEmpty() || cvt::CommandSchema::describeBarlineChanges (context, context).isNotEmpty())
        std::abort();
    cvt::CommandSchema::describeStaffChanges (before, context);
    cvt::CommandSchema::describeBarlineChanges (before, context);
    cvt::CommandSchema::getContextForModel (context);

    // The same bytes as the host's answer to each read and to a fixture run.
    for (const auto* tool : { "dev_getSelectedObjects", "dev_probeScriptAccess" })
    {
        const auto text = cvt::ReadTools::formatHostResult (tool, {}, before, context);
        if (! text.startsWith ("Error: ") && ! juce::JSON::parse (text).isObject())
            std::abort();
    }
    if (! juce::JSON::parse (cvt::ReadTools::formatScriptResult (before)).isObject())
        std::abort();
}
} // namespace qvfuzz
