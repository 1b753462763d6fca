#pragma once

#include <functional>

namespace ui
{
/** The scroll model: a position kept between 0 and the content size less
    the viewport size (not below 0), with one change callback. */
class ScrollMgr
{
public:
    /** Called with (position, viewport size, content size) when the position
        moves, or when a size that is set changes. */
    std::function<void (float, float, float)> onChange;

    /** Asks for a position; it is clamped into the range. */
    void setScrollPos (float position);
    float getScrollPos() const { return scrollPos; }

    void setViewPortSize (float size);
    void setContentSize (float size);

    float getMaximum() const { return maximum; }

private:
    void remember();
    void updateRangeAndNotify();
    void notify();

    float scrollPos = 0.0f;
    float minimum = 0.0f;
    float maximum = 0.0f;
    float viewPortSize = 0.0f;
    float contentSize = 0.0f;
    float previousScrollPos = 0.0f;
    float previousViewPortSize = 0.0f;
    float previousContentSize = 0.0f;
};
} // namespace ui
