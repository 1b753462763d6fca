#pragma once

#include "tools/oxt/iface/OxtRoles.h"
#include "tools/oxt/lanes/LaneContext.h"
#include "tools/oxt/model/HitPointList.h"
#include "tools/oxt/model/Poser.h"
#include "tools/oxt/transport/Transport.h"
#include "tools/oxt/window/Ruler.h"

#include <functional>

namespace oxt
{
class IOxtScore;
class IOxtTransport;
class IOxtHostActions;
}

namespace oxt::viewport
{
/** The key editor's horizontal viewport: a transparent overlay over the
    lanes that owns the ruler along its top and a scroll bar along its
    bottom, keeps the shared camera (zoomX pixels per tick, scrollX the tick
    at the left edge) within the score, and paints the play line and the hit
    points' lines. It takes no click itself. Message thread only. */
class EditorViewportController : public juce::Component,
                                 public juce::ScrollBar::Listener,
                                 private juce::ValueTree::Listener
{
public:
    EditorViewportController (Transport& transport, LaneContext context, OxtRoles<IOxtScore, IOxtTransport, IOxtHostActions> tool);
    ~EditorViewportController() override;

    /** Called after every zoom or scroll change made through this class. */
    std::function<void()> onViewChanged;

    /** Labels of the lanes below, in this component's coordinates, that the
        play line and the hit-point lines pass behind rather than through
        (the tempo marks' boxes), asked for at every paint. */
    std::function<juce::RectangleList<int>()> labelsToKeepClear;

    /** Stores the zoom unclamped (the caller keeps its own limits). */
    void setZoomX (float zoom);
    /** Stores max(0, x) clamped to the largest scroll. */
    void setScrollX (float x, bool updateScrollBar);
    float getScrollX() const;

    /** The whole score's width in pixels. */
    float getScoreViewWidth() const;
    float viewXToDocX (float x) const;
    float viewWidthToDocWidth (float w) const;
    /** Tick 0's x for a bar not in the score. */
    float poserToViewX (const Poser& poser) const;

    /** Keeps 0 <= scrollX <= max(0, total ticks - visible span). */
    void clampScrollX();
    /** Clamps, then sets the scroll bar's range to the score and its thumb
        to the view, without notifying anyone. */
    void updateHScrollBarLimits();

    /** max(1, width - 20); 1 below 22 pixels. */
    float getVisibleWidth() const;

    juce::ScrollBar& getScrollBar() { return scrollBar; }

    void paint (juce::Graphics& g) override;
    void resized() override;
    void scrollBarMoved (juce::ScrollBar* bar, double newRangeStart) override;

private:
    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;
    void valueTreeChildAdded (juce::ValueTree& parent, juce::ValueTree& child) override;
    void valueTreeChildRemoved (juce::ValueTree& parent, juce::ValueTree& child, int index) override;

    Transport transport;
    HitPointList hitPoints;
    OxtRoles<IOxtScore, IOxtTransport, IOxtHostActions> tool;
    LaneContext context;

public:
    ruler::Ruler ruler;

private:
    juce::ScrollBar scrollBar { false };
    Poser playLine;
    Poser playStart;
};
} // namespace oxt::viewport
