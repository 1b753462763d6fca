#pragma once

#include "engine/values/NamedEnum.h"

namespace oxt
{
struct LaneTypeNames
{
    enum Value : int
    {
        None = 0,
        Velocity = 1,
        Automation = 2
    };

    static constexpr const char* names[] = { "None", "Velocity", "Automation" };
    static constexpr Value fallback = None;
    static constexpr bool ignoreCase = false;
};

/** Which lane a staff shows under its piano roll; stored as showLane of STAFF_META_DATA. Any other text reads as None. */
using LaneType = values::NamedEnum<LaneTypeNames>;
} // namespace oxt
