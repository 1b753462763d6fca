#pragma once

namespace ui
{
/** Marks the kit's scroll bars. */
class IScrollBar
{
public:
    virtual ~IScrollBar() = default;
};
} // namespace ui
