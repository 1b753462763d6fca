#pragma once

#include "engine/values/NamedEnum.h"

namespace oxt
{
struct MediaStatusNames
{
    enum Value : int
    {
        Ok = 0,
        Missing = 1,
        Unsupported = 2
    };

    static constexpr const char* names[] = { "Ok", "Missing", "Unsupported" };
    static constexpr Value fallback = Missing;
    static constexpr bool ignoreCase = false;
};

/** Whether a media file can be read; stored as status of MEDIA_ITEM. Any other text reads as Missing. */
using MediaStatus = values::NamedEnum<MediaStatusNames>;
} // namespace oxt
