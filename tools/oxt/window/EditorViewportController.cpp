/*
 * Draws the play line and the hit-point lines over the score view and manages its horizontal
 * scroll and zoom. Scroll is counted in ticks and zoom in pixels per tick; both are stored in the
 * context's camera tree, not here. The setters and the scroll bar write that tree, clamp the
 * scroll, call onViewChanged and repaint. Play-line moves and hit-point changes arrive through
 * tree listeners, and paint uses the play positions cached by them.
 */
#include "tools/oxt/window/EditorViewportController.h"

#include "tools/oxt/iface/IOxtHostActions.h"
#include "tools/oxt/iface/IOxtScore.h"
#include "tools/oxt/iface/IOxtTransport.h"
#include "tools/oxt/model/Ids.h"

#include <cmath>

namespace oxt::viewport
{
namespace
{
    HitPointList hitPointListOf (const LaneContext& context)
    {
        auto score = context.getScore();
        return score.getOrCreateHitPointList();
    }
} // namespace

EditorViewportController::EditorViewportController (Transport& t, LaneContext c, OxtRoles<IOxtScore, IOxtTransport, IOxtHostActions> to)
    : transport (t),
      hitPoints (hitPointListOf (c)),
      tool (to),
      context (c),
      ruler (t, c, to)
{
    playLine = Poser();
    playStart = Poser();
    // Clicks pass through this overlay to what lies beneath, while its children, the ruler and the
    // scroll bar, still receive theirs.
    setInterceptsMouseClicks (false, true);
    addAndMakeVisible (ruler);
    scrollBar.addListener (this);
    scrollBar.setAutoHide (false);
    addAndMakeVisible (scrollBar);
    transport.addListener (this);
    // JUCE keeps listeners in the tree handle they were added to, so the list has to stay a member
    // for as long as its changes are wanted.
    hitPoints.addListener (this);
    // Listeners hear only later changes, so the current positions are read once here.
    playLine = transport.getPlayLinePoser();
    playStart = transport.getCurrentPlayStartedFrom();
}

EditorViewportController::~EditorViewportController()
{
    scrollBar.removeListener (this);
}

float EditorViewportController::getVisibleWidth() const
{
    // At least 1, so that before the first layout the visible span does not become zero or
    // negative.
    return static_cast<float> (juce::jmax (1, getWidth() - 20));
}

void EditorViewportController::setZoomX (float zoom)
{
    context.getCameraState().getValueTree().setProperty (ids::zoomX, zoom, nullptr);
    // Zooming out widens the span in view and lowers the largest allowed scroll, so the scroll is
    // clamped again along with the bar.
    updateHScrollBarLimits();
    if (onViewChanged)
        onViewChanged();
    repaint();
}

void EditorViewportController::setScrollX (float x, bool updateScrollBar)
{
    // Only the lower bound is applied here; the upper one follows in clampScrollX, so a listener
    // on the camera tree may see two changes for one call.
    context.getCameraState().getValueTree().setProperty (ids::scrollX, juce::jmax (0.0f, x), nullptr);
    clampScrollX();
    if (updateScrollBar)
        updateHScrollBarLimits();
    if (onViewChanged)
        onViewChanged();
    repaint();
}

float EditorViewportController::getScrollX() const { return context.getCameraState().getScrollX(); }

float EditorViewportController::getScoreViewWidth() const
{
    return static_cast<float> (context.getScore().getTotalTicks()) * context.getCameraState().getZoomX();
}

// At zoom 0.5 and scroll 960, view x 100 is 100 / 0.5 + 960 = tick 1160.
float EditorViewportController::viewXToDocX (float x) const { return x / context.getCameraState().getZoomX() + getScrollX(); }

float EditorViewportController::viewWidthToDocWidth (float w) const { return w / context.getCameraState().getZoomX(); }

float EditorViewportController::poserToViewX (const Poser& poser) const { return ruler.poserToViewX (poser); }

void EditorViewportController::clampScrollX()
{
    const auto zoom = context.getCameraState().getZoomX();
    const auto total = static_cast<float> (context.getScore().getTotalTicks());
    // The last scroll position that still fills the view. With 10000 ticks, 800 pixels and zoom
    // 0.1, the view spans 8000 ticks and the limit is 2000. At zoom 0.05 it spans 16000, the whole
    // score fits and the limit is 0.
    const auto largest = juce::jmax (0.0f, total - getVisibleWidth() / zoom);
    const auto scroll = getScrollX();
    const auto clamped = scroll < 0.0f ? 0.0f : juce::jmin (largest, scroll);
    context.getCameraState().getValueTree().setProperty (ids::scrollX, static_cast<double> (clamped), nullptr);
}

void EditorViewportController::updateHScrollBarLimits()
{
    clampScrollX();
    const auto zoom = static_cast<double> (context.getCameraState().getZoomX());
    const auto span = static_cast<double> (getVisibleWidth()) / zoom;
    // No notification is sent, or the bar would call scrollBarMoved and report a view change from
    // inside this update. The limits go first because the bar constrains its current range to
    // them.
    scrollBar.setRangeLimits (0.0, static_cast<double> (context.getScore().getTotalTicks()), juce::dontSendNotification);
    scrollBar.setCurrentRange (static_cast<double> (getScrollX()), span, juce::dontSendNotification);
    // One step moves a quarter of the visible span, whatever the zoom.
    scrollBar.setSingleStepSize (span / 4.0);
}

void EditorViewportController::scrollBarMoved (juce::ScrollBar*, double newRangeStart)
{
    // The bar already stands at the new place, so unlike setScrollX this does not set its range
    // again.
    context.getCameraState().getValueTree().setProperty (ids::scrollX, static_cast<float> (newRangeStart), nullptr);
    clampScrollX();
    if (onViewChanged)
        onViewChanged();
    repaint();
}

void EditorViewportController::resized()
{
    ruler.setBounds (0, 0, getWidth(), 40);
    scrollBar.setBounds (0, getHeight() - 20, getWidth() - 80, 20);
    updateHScrollBarLimits();
}

void EditorViewportController::paint (juce::Graphics& g)
{
    const auto width = static_cast<float> (getWidth());
    const auto height = getHeight();

    // A label under a line stays readable: the lines break around it.
    if (labelsToKeepClear)
        for (const auto& label : labelsToKeepClear())
            g.excludeClipRegion (label);

    // A position the ruler cannot place gives no value, and then no play line is drawn.
    if (const auto x = ruler.poserToViewXOp (playLine); x && *x >= 0.0f && *x < width)
    {
        auto lineX = juce::roundToInt (*x);
        const auto delay = transport.getValueTree()[ids::playLineDelayMillis];
        if (transport.isPlaying() && ! delay.isVoid() && static_cast<int> (delay) > 0)
        {
            // The host's reports are held back by the sound's latency: while
            // the shown line still trails the start, the start shows green.
            const auto start = ruler.poserToViewX (playStart);
            // If the held-back line is at x 260 and playback began at 300, a faint grey line is
            // drawn at 260 and the green one waits at 300. Once the shown line reaches 300, the
            // green line moves with it.
            if (start > *x)
            {
                g.setColour (juce::Colour (0x33333333));
                g.fillRect (lineX, 41, 3, height);
                lineX = juce::roundToInt (start);
            }
        }
        g.setColour (juce::Colour (0xff17c714));
        // Starts just below the 40-pixel ruler; the full height runs past the bottom edge, where
        // the component's clip cuts it off.
        g.fillRect (lineX, 41, 3, height);
    }

    for (const auto& node : hitPoints.getValueTree())
    {
        if (! node.hasType (ids::HITPOINT))
            continue;
        const Poser at (static_cast<int> (node.getProperty (ids::barId, 0)), static_cast<int> (node.getProperty (ids::pos, 0)));
        const auto x = ruler.poserToViewXOp (at);
        if (! x || *x < 0.0f || *x >= width)
            continue;
        const auto xi = juce::roundToInt (*x);
        // Three overlapping fills make one line with a shadow. Drawn in this order they leave
        // black at xi, yellow at xi + 1 and xi + 2, and the grey shadow showing only at xi + 3.
        g.setColour (juce::Colour (0x66333333));
        g.fillRect (xi + 1, 40, 3, height);
        g.setColour (juce::Colour (0xfffcee21));
        g.fillRect (xi, 40, 3, height);
        g.setColour (juce::Colour (0xff000000));
        g.fillRect (xi, 40, 1, height);
    }
}

void EditorViewportController::valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property)
{
    // One callback serves two trees. Comparing trees tests for the same underlying node, not for
    // equal contents.
    if (tree == transport.getValueTree())
    {
        if (property == transportIds::playLinePoser)
        {
            // paint reads this cached copy, so a repaint without the refresh would draw the line
            // at its old place.
            playLine = transport.getPlayLinePoser();
            repaint();
        }
        else if (property == transportIds::currentPlayStartedFrom)
        {
            playStart = transport.getCurrentPlayStartedFrom();
            repaint();
        }
    }
    else if (tree.hasType (ids::HITPOINT) && HitPoint::isShown (property))
    {
        repaint();
    }
}

// Lines of hit points that come or go catch up at once rather than at the
// next repaint of some other cause.
void EditorViewportController::valueTreeChildAdded (juce::ValueTree& parent, juce::ValueTree& child)
{
    // A listener also hears of children added deeper in the tree, so the parent has to be the list
    // itself.
    if (parent == hitPoints.getValueTree() && child.hasType (ids::HITPOINT))
        repaint();
}

void EditorViewportController::valueTreeChildRemoved (juce::ValueTree& parent, juce::ValueTree& child, int)
{
    if (parent == hitPoints.getValueTree() && child.hasType (ids::HITPOINT))
        repaint();
}
} // namespace oxt::viewport
