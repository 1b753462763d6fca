#pragma once

#include "engine/values/NamedEnum.h"

namespace oxt
{
struct KeyEditorActiveToolNames
{
    enum Value : int
    {
        Pointer = 0,
        Phantom = 1,
        Scissors = 2
    };

    static constexpr const char* names[] = { "Pointer", "Phantom", "Scissors" };
    static constexpr Value fallback = Pointer;
    static constexpr bool ignoreCase = false;
};

/** The key editor's mouse tool; stored as activeTool of KEY_EDITOR_STATE. Any other text reads as Pointer. */
using KeyEditorActiveTool = values::NamedEnum<KeyEditorActiveToolNames>;
} // namespace oxt
