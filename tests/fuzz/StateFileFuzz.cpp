#include "engine/text/OutsideText.h"
#include "platform/TextDecoding.h"
#include "tests/fuzz/FuzzTargets.h"

#include <cstdlib>

namespace qvfuzz
{
void stateFiles (const std::uint8_t* data, size_t size)
{
    const auto text = platform::decodeText (data, size);
    juce::ValueTree tree;
    const auto read = text::parseOutsideXmlTree (text, tree);
    if (read.wasOk() != tree.isValid())
        std::abort(); // a tree exactly when the read succeeded

    // What the kit writes back must read again as the same tree.
    if (tree.isValid())
    {
        juce::ValueTree again;
        if (text::parseOutsideXmlTree (tree.toXmlString(), again).failed() || ! again.isEquivalentTo (tree))
            std::abort();
    }
}
} // namespace qvfuzz
