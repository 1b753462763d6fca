#include "tests/fuzz/FuzzTargets.h"
#include "tools/cvt/contract/CommandSchema.h"
#include "tools/cvt/contract/ReadTools.h"

#include <cstdlib>

namespace qvfuzz
{
namespace
{
    /** The JSON reader recurses once per level; the host's contexts are a
        few levels deep, so deeper inputs are no context worth reading. */
    bool shallowEnough (const char* chars, size_t size)
    {
        int open = 0;
        for (size_t i = 0; i < size; ++i)
            if ((chars[i] == '[' || chars[i] == '{') && ++open > 512)
                return false;
        return true;
    }
} // namespace

// As large as the contexts the target takes (below).
const size_t scoreContextsMaxBytes = (size_t (1) << 16) + 1;

void scoreContexts (const std::uint8_t* data, size_t size)
{
    // A score context and the host's answers arrive as JSON from the plug-in.
    const auto* chars = reinterpret_cast<const char*> (data);
    if (size > 1 << 16 || ! juce::CharPointer_UTF8::isValidString (chars, (int) size) || ! shallowEnough (chars, size))
        return;
    juce::var context;
    if (juce::JSON::parse (juce::String::fromUTF8 (chars, (int) size), context).failed())
        return;

    const auto before = juce::JSON::parse (juce::JSON::toString (context, true));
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
