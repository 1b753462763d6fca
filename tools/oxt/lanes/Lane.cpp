/*
 * Maps ticks to view pixels and back for one lane, and paints the lane's elements and grids
 * through that mapping. Drawing uses a scroll rounded to a whole tick, while viewXToTicks uses the
 * unrounded one, so a round trip can be off by up to half a tick. The collect methods gather grid
 * lines as rectangles, fed by one walk over the bars in view, and the paint and draw methods then
 * fill them. Painting and hit testing both start from getObjectsInColumns, so an override of it
 * steers both.
 */
#include "tools/oxt/lanes/Lane.h"

#include "tools/oxt/model/Bar.h"
#include "tools/oxt/model/Ids.h"

#include <cmath>

namespace oxt
{
namespace
{
    // Halves go to even, like the camera's own rounding of the scroll.
    int roundHalfEven (double value)
    {
        // nearbyint follows the current rounding mode, by default to nearest even: 2.5 gives 2 and
        // 3.5 gives 4.
        return static_cast<int> (std::nearbyint (value));
    }
} // namespace

// score is copied out before the context is moved from. That rests on score being declared before
// context in the class; swapped, it would be read from a moved-from object.
Lane::Lane (LaneContext contextToUse)
    : score (contextToUse.getScore()), context (std::move (contextToUse))
{
}

float Lane::getZoomX() const
{
    return context.getCameraState().getZoomX();
}

Lane::TickMapping Lane::getTickMapping() const
{
    // A scroll of 100.4 becomes 100, so at the default zoom tick 356 lands at (356 - 100) *
    // 0.15625 = 40 pixels.
    return { roundHalfEven (context.getCameraState().getScrollX()), getZoomX() };
}

float Lane::tickPositionToViewX (int ticks) const
{
    return getTickMapping().toViewX (ticks);
}

float Lane::poserToViewX (int barId, int pos) const
{
    return tickPositionToViewX (poserToTicks (barId, pos));
}

float Lane::poserToViewX (const Poser& poser) const
{
    return poserToViewXOp (poser).value_or (tickPositionToViewX (0));
}

std::optional<float> Lane::poserToViewXOp (const Poser& poser) const
{
    const Bar bar (score.getBar (poser.getBarId()));
    if (! bar.isValid())
        return std::nullopt;
    return tickPositionToViewX (bar.getGlobalPos() + poser.getPos());
}

float Lane::tickDurationToViewWidth (int ticks) const
{
    return static_cast<float> (ticks) * getZoomX();
}

float Lane::viewWidthToTicks (float width) const
{
    // The camera reports only positive finite zooms, so this never divides by zero.
    return width / getZoomX();
}

int Lane::poserToTicks (int barId, int pos) const
{
    return score.poserToTicks (barId, pos);
}

float Lane::viewXToTicks (float x) const
{
    return x / getZoomX() + context.getCameraState().getScrollX();
}

std::optional<Poser> Lane::viewXtoPoser (float x) const
{
    // At the default zoom and a scroll of 100.4, x 40 is tick 356.4, which rounds to 356 before
    // the score looks up its bar.
    return score.ticksToPoser (roundHalfEven (viewXToTicks (x)));
}

float Lane::getScoreViewLeft() const
{
    return tickPositionToViewX (0);
}

float Lane::getScoreViewRight() const
{
    return tickPositionToViewX (score.getTotalTicks());
}

bool Lane::barIntersectsViewX (const Bar& bar, float x0, float x1) const
{
    const auto start = tickPositionToViewX (bar.getGlobalPos());
    const auto end = tickPositionToViewX (bar.getGlobalPos() + bar.getLength());
    // Both ends are inclusive: a bar that merely touches x0 or x1 counts.
    return start <= x1 && end >= x0;
}

void Lane::requestRepaint (juce::Rectangle<float> area)
{
    if (area.getWidth() <= 0.0f || area.getHeight() <= 0.0f)
        return;

    // Position and size are rounded separately, so the far edge can fall short by up to a pixel: x
    // 10.4 with width 5.4 becomes 10 to 15, though the area ends at 15.8. Growing by one pixel
    // below makes up for that.
    const juce::Rectangle<int> rounded (roundHalfEven (area.getX()), roundHalfEven (area.getY()), roundHalfEven (area.getWidth()), roundHalfEven (area.getHeight()));
    const auto clipped = rounded.expanded (1).getIntersection (getLocalBounds());
    if (! clipped.isEmpty())
        repaint (clipped);
}

void Lane::addObject (LaneElem& element)
{
    elements.push_back (&element);
}

void Lane::removeObject (LaneElem& element)
{
    std::erase (elements, &element);
}

std::vector<LaneElem*> Lane::getObjectsInColumns (float, float) const
{
    return elements;
}

LaneElem* Lane::getObjectUnderMouse (float x, float y) const
{
    const auto candidates = getObjectsInColumns (x, x);
    for (auto it = candidates.rbegin(); it != candidates.rend(); ++it)
    {
        const auto b = (*it)->viewBounds();
        // The left and top edges belong to the element, the right and bottom ones do not, so where
        // two elements abut only one takes the point, and an element without width or height takes
        // none.
        if (x >= b.getX() && y >= b.getY() && x < b.getRight() && y < b.getBottom())
            return *it;
    }
    return nullptr;
}

void Lane::paint (juce::Graphics& g)
{
    beforePaint (g);

    // The same two-pixel margin as in forEachVisibleBar, so an element lying just outside an edge
    // is still painted.
    const auto area = getLocalBounds().toFloat().expanded (2.0f);
    if (! area.isEmpty())
    {
        for (auto* element : getObjectsInColumns (area.getX(), area.getRight()))
        {
            const auto b = element->viewBounds();
            // The columns are only a first cut, by default no cut at all; the full rectangle
            // decides here.
            if (b.getWidth() > 0.0f && b.getHeight() > 0.0f && b.intersects (area))
                element->paint (g);
        }
    }

    afterPaint (g);
}

Lane::ThemeColours Lane::getBackgroundThemeColors() const
{
    return { juce::Colour (0xff666666), juce::Colour (0x33000000), juce::Colours::black.withAlpha (0.125f) };
}

template <typename Fn>
int Lane::forEachVisibleBar (Fn&& fn)
{
    const auto list = score.findBarList();
    if (! list)
        return 0;

    // The bars lie in time order, each starting where the one before ends,
    // so the first that reaches the view is found by halving and the walk
    // stops at the first that starts past it: a paint costs the bars in
    // view, not the bars of the score.
    const auto width = static_cast<float> (getWidth());
    const auto x0 = -2.0f;
    const auto x1 = width + 2.0f;
    int first = 0;
    for (int count = list->getNumChildren(); count > 0;)
    {
        const auto half = count / 2;
        const Bar bar (list->getChild (first + half));
        // Keeps every bar before first ending left of the view. With 8 bars, half is 4: if bar 4
        // ends too early, first becomes 5 and 3 bars remain. The comparison is strict, so a bar
        // ending exactly at x0 stays in, as barIntersectsViewX would have it.
        if (tickPositionToViewX (bar.getGlobalPos() + bar.getLength()) < x0)
        {
            first += half + 1;
            count -= half + 1;
        }
        else
            count = half;
    }

    int visited = 0;
    for (auto i = first; i < list->getNumChildren(); ++i)
    {
        Bar bar (list->getChild (i));
        if (tickPositionToViewX (bar.getGlobalPos()) > x1)
            break;
        // For bars in time order the search and the break already ensure this; the test still
        // drops a bar left of the view if the order is broken.
        if (barIntersectsViewX (bar, x0, x1))
        {
            fn (bar);
            ++visited;
        }
    }
    return visited;
}

void Lane::fillAll (juce::Graphics& g, const std::vector<GridFill>& fills)
{
    for (const auto& fill : fills)
    {
        g.setColour (fill.colour);
        g.fillRect (fill.area);
    }
}

void Lane::paintBarAndBeatsGrid (juce::Graphics& g)
{
    std::vector<GridFill> fills;
    collectBarAndBeatsGrid (fills);
    fillAll (g, fills);
    // The colour in which the lines were drawn one bar at a time.
    if (! fills.empty())
        g.setColour (getBackgroundThemeColors().beatLine);
}

void Lane::collectBarAndBeatsGrid (std::vector<GridFill>& fills)
{
    const auto colours = getBackgroundThemeColors();
    const auto height = static_cast<float> (getHeight());

    forEachVisibleBar ([&] (Bar& bar)
                       {
        // Rounded to a whole pixel, so the bar line fills one column sharply; beat and snap lines
        // keep their fractional x.
        fills.push_back ({ juce::Rectangle<float> (static_cast<float> (roundHalfEven (tickPositionToViewX (bar.getGlobalPos()))), 0.0f, 1.0f, height), colours.barLine });
        collectBarSubdivs (fills, bar, colours.beatLine, height, 0.0f); });
}

void Lane::drawBarSubdivs (juce::Graphics& g, Bar& bar, const juce::Colour& colour, float bottom, float top)
{
    std::vector<GridFill> fills;
    collectBarSubdivs (fills, bar, colour, bottom, top);
    fillAll (g, fills);
    // Set again because fillAll changes no colour when the bar has no beat lines; g leaves in this
    // colour either way.
    g.setColour (colour);
}

void Lane::collectBarSubdivs (std::vector<GridFill>& fills, Bar& bar, juce::Colour colour, float bottom, float top) const
{
    auto beat = bar.getMeter().getBeatTicks();
    // With a beat of 0 the loop below would never reach the bar's length. 256 ticks are a quarter
    // note.
    if (beat <= 0)
        beat = 256;

    const auto length = bar.getLength();
    const auto start = tickPositionToViewX (bar.getGlobalPos());
    const auto step = tickDurationToViewWidth (beat);

    // Starts at 1 and stops short of the length, since bar lines stand at both ends: 1024 ticks
    // with a beat of 256 give lines at 256, 512 and 768. A length of 0 or less gives none.
    for (int k = 1; k * beat < length; ++k)
        fills.push_back ({ juce::Rectangle<float> (start + static_cast<float> (k) * step, top, 1.0f, bottom - top), colour });
}

void Lane::paintSnapGrid (juce::Graphics& g)
{
    std::vector<GridFill> fills;
    // The count is of bars, not lines, so it can be positive when nothing was collected; hence the
    // second test, on the step itself.
    if (collectSnapGrid (fills) > 0 && context.getSnapSettings().toSnapTicks() >= 1)
        g.setColour (getBackgroundThemeColors().snapLine);
    fillAll (g, fills);
}

int Lane::collectSnapGrid (std::vector<GridFill>& fills)
{
    const auto step = context.getSnapSettings().toSnapTicks();
    const auto colour = getBackgroundThemeColors().snapLine;
    const auto height = static_cast<float> (getHeight());

    return forEachVisibleBar ([&] (Bar& bar)
                              { collectBarSnapGrid (fills, bar, height, 0.0f, step, colour); });
}

void Lane::drawBarSnapGrid (juce::Graphics& g, Bar& bar, float bottom, float top, int snapTicks, juce::Colour colour)
{
    std::vector<GridFill> fills;
    collectBarSnapGrid (fills, bar, bottom, top, snapTicks, colour);
    if (snapTicks >= 1)
        g.setColour (colour);
    fillAll (g, fills);
}

void Lane::collectBarSnapGrid (std::vector<GridFill>& fills, Bar& bar, float bottom, float top, int snapTicks, juce::Colour colour) const
{
    if (snapTicks < 1)
        return;

    const auto length = bar.getLength();
    auto step = snapTicks;
    auto width = tickDurationToViewWidth (step);
    // Lines closer than 5 pixels would grey the lane out: thin them.
    while (width < 5.0f && step < length)
    {
        // Doubling keeps each line on a multiple of the snap step. At 0.15625 pixels per tick, a
        // step of 8 is 1.25 pixels wide and doubles twice, to 32 ticks and 5 pixels. The loop also
        // ends once the step reaches the bar's length, however small the zoom.
        step *= 2;
        width = tickDurationToViewWidth (step);
    }

    const auto start = tickPositionToViewX (bar.getGlobalPos());
    // When the step divides the length, the last line falls on the bar's end: 1024 / 32 gives 32
    // lines. A step grown past the length gives none.
    const auto count = length / step;
    // Each line a one-pixel column centred on x, as drawLine would stroke
    // it, without building a path for it.
    for (int k = 1; k <= count; ++k)
    {
        const auto x = start + static_cast<float> (k) * width;
        // top and bottom may come in either order.
        fills.push_back ({ juce::Rectangle<float> (x - 0.5f, std::min (top, bottom), 1.0f, std::abs (bottom - top)), colour });
    }
}
} // namespace oxt
