#pragma once

#include "tools/oxt/roll/RollGrid.h"

#include <functional>

namespace oxt::roll
{
/** The vertical viewport of a roll: owns the grid and a vertical scroll bar
    in document units, keeps the scroll (mirrored in the staff's
    pianoRollScrollY) and the zoom (the window-wide globalVerticalZoom).
    Message thread only. */
class RollPort : public juce::Component,
                 public IRollPort,
                 private juce::ScrollBar::Listener,
                 private juce::ValueTree::Listener
{
public:
    RollPort (Staff staff, IOxtScore& tools, LaneContext context, Tool* tool, TrackStyleSvc& trackStyles);
    ~RollPort() override;

    IRollGrid& getIRollGrid() override { return *grid; }
    RollGrid& getGrid() { return *grid; }
    juce::ScrollBar& getScrollBar() { return scrollBar; }

    float getScrollDocY() const override { return scroll; }
    /** Clamped to [0, 2304 - port height in pixels]; written to the staff. */
    void setScrollDocY (float y) override;
    float getZoomY() const override { return zoom; }
    float getKeyViewHeight() const override { return keyHeight * zoom; }
    float docToViewY (float docY) const override { return (docY - scroll) * zoom; }
    float viewToDocY (float viewY) const override { return viewY / zoom + scroll; }
    float getKeyViewY (int pitch) const override;
    float getWhiteKeyViewY (int whiteKeyCount, int index) const override;
    void callRepaint() override { repaint(); }

    /** Puts the middle of the notes' mean row (pitch 60 without notes) in
        the middle of the view, through the scroll bar's asynchronous
        notification. */
    void centerContentVertically();
    /** The scroll position centring would choose, before the scroll bar
        limits it. */
    float centeringTarget() const;

    void resized() override;

    /** Called after every scroll or zoom change (the keyboard repaints). */
    std::function<void()> scrollCallback;

private:
    void scrollBarMoved (juce::ScrollBar* bar, double newRangeStart) override;
    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;
    static float zoomOf (const juce::ValueTree& state);
    void showScrollRange();
    void afterScroll();

    float scroll = 0.0f;
    float keyHeight = natKeyHeight;
    Staff staff;
    juce::ValueTree staffTree;
    KeyEditorState keyEditorState;
    juce::ValueTree keyEditorTree;
    juce::ScrollBar scrollBar { true };
    std::unique_ptr<RollGrid> grid;
    float zoom = 1.0f;
};
} // namespace oxt::roll

namespace oxt
{
/** The component of a track row's lane area that shows a staff's roll. */
class PianoRollLane : public juce::Component
{
public:
    PianoRollLane (Staff staff, IOxtScore& tools, LaneContext context, Tool* tool, TrackStyleSvc& trackStyles);

    roll::RollPort& getRollPort() { return port; }
    void resized() override { port.setBounds (getLocalBounds()); }

private:
    roll::RollPort port;
};
} // namespace oxt
