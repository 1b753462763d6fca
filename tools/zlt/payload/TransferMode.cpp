#include "tools/zlt/payload/TransferMode.h"

namespace zlt
{
juce::String TransferMode::toString() const
{
    return value == Import ? "Import" : "Export";
}

TransferMode TransferMode::fromString (const juce::String& text)
{
    return { text == "Import" ? Import : Export };
}
} // namespace zlt
