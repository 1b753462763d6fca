#pragma once

#include "engine/values/NamedEnum.h"

namespace oxt
{
struct TrackTypeNames
{
    enum Value : int
    {
        Notation = 0,
        Audio = 1
    };

    static constexpr const char* names[] = { "Notation", "Audio" };
    static constexpr Value fallback = Notation;
    static constexpr bool ignoreCase = true;
};

/** The kind of a track; stored as trackType of TRACK. "Audio" in any case reads as Audio, any other text as Notation. */
using TrackType = values::NamedEnum<TrackTypeNames>;
} // namespace oxt
