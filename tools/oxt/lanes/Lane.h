#pragma once

#include "tools/oxt/lanes/ILane.h"
#include "tools/oxt/lanes/LaneContext.h"
#include "tools/oxt/lanes/LaneElem.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace oxt
{
class Bar;

/** A horizontal time lane of the key editor: the shared camera's mapping
    between ticks and view pixels, a list of elements painted in order and
    hit in reverse order, and the bar, beat and snap grids. The camera is
    read at every call, never cached. Message thread only. */
class Lane : public ILane,
             public virtual juce::Component
{
public:
    explicit Lane (LaneContext context);
    ~Lane() override = default;

    float tickPositionToViewX (int ticks) const override;
    float poserToViewX (int barId, int pos) const override;
    float poserToViewX (const Poser& poser) const override;
    float tickDurationToViewWidth (int ticks) const override;
    float viewWidthToTicks (float width) const override;
    int poserToTicks (int barId, int pos) const override;
    float viewXToTicks (float x) const override;
    std::optional<Poser> viewXtoPoser (float x) const override;
    void requestRepaint (juce::Rectangle<float> area) override;

    virtual void beforePaint (juce::Graphics&) {}
    virtual void afterPaint (juce::Graphics&) {}
    /** beforePaint, the elements that meet the lane, then afterPaint. */
    void paint (juce::Graphics& g) override;

    /** Appends the element (no check for duplicates); later ones paint on top. */
    void addObject (LaneElem& element);
    /** Removes every occurrence of the element. */
    void removeObject (LaneElem& element);
    /** The topmost element whose bounds contain the point, or null. */
    LaneElem* getObjectUnderMouse (float x, float y) const;
    const std::vector<LaneElem*>& getObjects() const { return elements; }

    /** The elements whose bounds may meet the view columns x0 to x1, in
        paint order; a lane that indexes its elements by time may leave out
        those that cannot. Every element by default. */
    virtual std::vector<LaneElem*> getObjectsInColumns (float x0, float x1) const;

    /** Pixels per tick, 0.15625 when the camera has none. */
    float getZoomX() const;
    /** Empty when the bar id is not in the score. */
    std::optional<float> poserToViewXOp (const Poser& poser) const;
    float viewXToDocX (float x) const { return viewXToTicks (x); }
    float viewWidthToDocWidth (float width) const { return viewWidthToTicks (width); }
    float getScoreViewLeft() const;
    float getScoreViewRight() const;
    bool barIntersectsViewX (const Bar& bar, float x0, float x1) const;

    struct ThemeColours
    {
        juce::Colour barLine, beatLine, snapLine;
    };
    /** Bar lines, beat lines and snap lines (the last drawn at alpha 0.125). */
    ThemeColours getBackgroundThemeColors() const;

    void paintBarAndBeatsGrid (juce::Graphics& g);
    void paintSnapGrid (juce::Graphics& g);
    void drawBarSubdivs (juce::Graphics& g, Bar& bar, const juce::Colour& colour, float bottom, float top);
    void drawBarSnapGrid (juce::Graphics& g, Bar& bar, float bottom, float top, int snapTicks, juce::Colour colour);

    /** One rectangle of a grid filled in one colour. */
    struct GridFill
    {
        juce::Rectangle<float> area;
        juce::Colour colour;
    };
    /** The fills that paintBarAndBeatsGrid and paintSnapGrid make, in their
        order, appended to fills: a lane that paints its background in bands
        fills them band by band. */
    void collectBarAndBeatsGrid (std::vector<GridFill>& fills);
    /** The number of bars in view. */
    int collectSnapGrid (std::vector<GridFill>& fills);

    /** The camera's mapping from ticks to view pixels, read once. */
    struct TickMapping
    {
        int scrollTicks = 0;
        float zoomX = 0.15625f;
        float toViewX (int ticks) const { return static_cast<float> (ticks - scrollTicks) * zoomX; }
        float toViewWidth (int ticks) const { return static_cast<float> (ticks) * zoomX; }
    };
    TickMapping getTickMapping() const;

    const LaneContext& getLaneContext() const { return context; }
    Score& getLaneScore() { return score; }

private:
    /** Calls fn for each bar in view; returns how many there were. */
    template <typename Fn>
    int forEachVisibleBar (Fn&& fn);
    void collectBarSubdivs (std::vector<GridFill>& fills, Bar& bar, juce::Colour colour, float bottom, float top) const;
    void collectBarSnapGrid (std::vector<GridFill>& fills, Bar& bar, float bottom, float top, int snapTicks, juce::Colour colour) const;
    static void fillAll (juce::Graphics& g, const std::vector<GridFill>& fills);

    Score score;
    LaneContext context;
    std::vector<LaneElem*> elements;
};
} // namespace oxt
