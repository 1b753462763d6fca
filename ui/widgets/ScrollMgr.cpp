/*
 * Keeps a scroll position inside the range that two sizes leave, and reports changes. Each setter
 * saves the old state with remember before it writes, because the later comparison with the
 * previous values decides whether onChange is called.
 */
#include "ui/widgets/ScrollMgr.h"

#include <algorithm>

namespace ui
{
void ScrollMgr::remember()
{
    previousScrollPos = scrollPos;
    previousViewPortSize = viewPortSize;
    previousContentSize = contentSize;
}

void ScrollMgr::notify()
{
    if (onChange)
        onChange (scrollPos, viewPortSize, contentSize);
}

void ScrollMgr::setScrollPos (float position)
{
    if (position == scrollPos)
        return;
    remember();
    scrollPos = position;
    if (scrollPos < minimum)
        scrollPos = minimum;
    if (scrollPos > maximum)
        scrollPos = maximum;
    // Compares after clamping: asking for 500 while standing at a maximum of 300 calls nothing.
    if (scrollPos != previousScrollPos)
        notify();
}

void ScrollMgr::updateRangeAndNotify()
{
    // Content 200 in a viewport of 100 allows 0 to 100, so a position of 300 is pulled back to 100
    // and reported.
    maximum = std::max (contentSize - viewPortSize, 0.0f);
    if (scrollPos < minimum)
        scrollPos = minimum;
    else if (scrollPos > maximum)
        scrollPos = maximum;
    if (scrollPos != previousScrollPos || viewPortSize != previousViewPortSize || contentSize != previousContentSize)
        notify();
}

void ScrollMgr::setViewPortSize (float size)
{
    remember();
    viewPortSize = size;
    updateRangeAndNotify();
}

void ScrollMgr::setContentSize (float size)
{
    remember();
    contentSize = size;
    updateRangeAndNotify();
}
} // namespace ui
