#pragma once

#include "engine/values/NamedEnum.h"

namespace oxt
{
struct HeightModeNames
{
    enum Value : int
    {
        AutoFit = 0,
        Fixed = 1
    };

    static constexpr const char* names[] = { "AutoFit", "Fixed" };
    static constexpr Value fallback = AutoFit;
    static constexpr bool ignoreCase = false;
};

/** How a staff's row height is chosen; stored as keyEditorHeightMode of STAFF_META_DATA. Any other text reads as AutoFit. */
using HeightMode = values::NamedEnum<HeightModeNames>;
} // namespace oxt
