/*
 * Converts the transfer direction to and from text through one name table, so that writing and
 * reading use the same spellings.
 */
#include "tools/zlt/payload/TransferMode.h"

#include "engine/values/NamedEnum.h"

namespace zlt
{
namespace
{
    struct TransferModeNames
    {
        using Value = TransferMode::Value;
        static constexpr const char* names[] = { "Import", "Export" };
        // An unrecognised text therefore reads as Export.
        static constexpr Value fallback = TransferMode::Export;
    };
} // namespace

juce::String TransferMode::toString() const
{
    return values::EnumText<TransferModeNames>::toString (value);
}

TransferMode TransferMode::fromString (const juce::String& text)
{
    return { values::EnumText<TransferModeNames>::fromString (text) };
}
} // namespace zlt
