#pragma once

#include "engine/values/NamedEnum.h"

namespace zlt
{
struct TransferModeNames
{
    enum Value : int
    {
        Import = 0,
        Export = 1
    };

    static constexpr const char* names[] = { "Import", "Export" };
    static constexpr Value fallback = Export;
};

/** The direction of the clip the tool holds: read from a MIDI file and
    waiting to be pasted, or fetched from the score. Exactly "Import" reads
    as Import; every other text as Export. */
using TransferMode = values::NamedEnum<TransferModeNames>;
} // namespace zlt
