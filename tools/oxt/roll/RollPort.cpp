/*
 * Keeps a roll's vertical scroll and zoom in step between the scroll bar, the staff's tree and the
 * key editor state. A scroll bar move goes through setScrollDocY, which stores the value, writes
 * it to the staff and repaints the grid. Changes made elsewhere arrive through the tree listener,
 * which updates the bar without notification so that they do not circle back.
 */
#include "tools/oxt/roll/RollPort.h"

#include "tools/oxt/iface/IOxtScore.h"
#include "tools/oxt/model/Ids.h"

#include <cmath>

namespace oxt::roll
{
RollPort::RollPort (Staff staffToShow, IOxtScore& tools, LaneContext context, Tool* tool, TrackStyleSvc& trackStyles)
    : staff (std::move (staffToShow)),
      staffTree (staff.getValueTree()),
      keyEditorState (tools.getScore().getOrCreateScoreMetaData().getOrCreateKeyEditorState()),
      keyEditorTree (keyEditorState.getValueTree())
{
    grid = std::make_unique<RollGrid> (std::move (context), tools, trackStyles, *this, staff, tool);
    addAndMakeVisible (*grid);
    addAndMakeVisible (scrollBar);
    scrollBar.setAutoHide (false);
    scrollBar.setRangeLimits (0.0, rollDocHeight, juce::dontSendNotification);
    scrollBar.addListener (this);
    keyEditorTree.addListener (this);
    staffTree.addListener (this);

    // The zoom must be read before showScrollRange, which divides by it.
    zoom = zoomOf (keyEditorTree);
    scroll = static_cast<float> (staffTree.getProperty (ids::pianoRollScrollY, 0.0));
    showScrollRange();
}

RollPort::~RollPort()
{
    staffTree.removeListener (this);
    keyEditorTree.removeListener (this);
    scrollBar.removeListener (this);
}

float RollPort::zoomOf (const juce::ValueTree& state)
{
    // Zero is replaced by 1 because the zoom is used as a divisor.
    const auto value = static_cast<float> (state.getProperty (ids::globalVerticalZoom, 1.0f));
    return value == 0.0f ? 1.0f : value;
}

void RollPort::showScrollRange()
{
    // A port 460 pixels high at zoom 2 shows 230 document units, and one scroll step is a quarter
    // of that, 57.5.
    const auto visible = static_cast<float> (getHeight()) / zoom;
    scrollBar.setCurrentRange (scroll, visible, juce::dontSendNotification);
    scrollBar.setSingleStepSize (visible * 0.25);
}

void RollPort::afterScroll()
{
    grid->repaint();
    if (scrollCallback)
        scrollCallback();
}

void RollPort::setScrollDocY (float y)
{
    const auto height = static_cast<float> (getHeight());
    if (y < 0.0f)
        y = 0.0f;
    else if (y > rollDocHeight - height)
        y = rollDocHeight - height;

    // Stored before the property is set: the tree calls its listeners at once, and
    // valueTreePropertyChanged ignores a value equal to scroll. In the other order afterScroll
    // would run twice.
    scroll = y;
    staffTree.setProperty (ids::pianoRollScrollY, static_cast<double> (y), nullptr);
    scrollBar.setCurrentRange (scroll, height / zoom, juce::dontSendNotification);
    afterScroll();
}

float RollPort::getKeyViewY (int pitch) const
{
    return docToViewY (static_cast<float> (127 - pitch) * natKeyHeight);
}

float RollPort::getWhiteKeyViewY (int, int index) const
{
    // Seven white keys share the twelve rows of an octave, so each is 216 / 7, about 30.86 units
    // high; index 0 starts near 2273.14.
    return docToViewY (rollDocHeight - static_cast<float> (index + 1) * natKeyHeight * 12.0f / 7.0f);
}

float RollPort::centeringTarget() const
{
    const auto& notes = grid->getRollNotes();
    int row = 67;
    if (! notes.empty())
    {
        double sum = 0.0;
        for (const auto& note : notes)
            sum += note->getNote().getPitch();
        // Pitches 60, 64 and 67 average 63.67, which rounds to 64 and gives row 63.
        row = 127 - static_cast<int> (std::nearbyint (sum / static_cast<double> (notes.size())));
    }

    const auto height = static_cast<float> (getHeight());
    // The current scroll cancels out when v is mapped back. For row 63 at zoom 1 in a view 400
    // pixels high the result is 1134 - 200 + 9 = 943.
    const auto v = docToViewY (static_cast<float> (row) * natKeyHeight) - height / 2.0f + getKeyViewHeight() / 2.0f;
    return juce::jlimit (0.0f, 128.0f * getKeyViewHeight(), viewToDocY (v));
}

void RollPort::centerContentVertically()
{
    // The scroll is still the old one on return; it changes when the bar's message reaches
    // scrollBarMoved.
    scrollBar.setCurrentRangeStart (centeringTarget(), juce::sendNotificationAsync);
}

void RollPort::resized()
{
    const auto width = getWidth();
    // The bar takes 20 pixels at the right; a narrower port leaves the grid a width of 0, not a
    // negative one.
    grid->setBounds (0, 0, juce::jmax (0, width - 20), getHeight());
    scrollBar.setBounds (width - 20, 0, 20, getHeight());
    showScrollRange();
}

void RollPort::scrollBarMoved (juce::ScrollBar*, double newRangeStart)
{
    setScrollDocY (static_cast<float> (newRangeStart));
    repaint();
}

void RollPort::valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property)
{
    const auto height = static_cast<float> (getHeight());
    if (tree == staffTree && property == ids::pianoRollScrollY)
    {
        const auto value = static_cast<float> (tree.getProperty (property, 0.0));
        if (value == scroll)
            return;
        // Taken as written: another view of this staff chose it.
        scroll = value;
        scrollBar.setCurrentRange (scroll, height / zoom, juce::dontSendNotification);
        afterScroll();
    }
    else if (tree == keyEditorTree && property == ids::globalVerticalZoom)
    {
        // Needed after zoom is replaced. At height 400 and scroll 1000, going from zoom 1 to 2
        // gives 1000 + 200 - 100 = 1100, so the centre stays at 1200 unless the scroll is clamped.
        const auto oldZoom = zoom;
        zoom = zoomOf (keyEditorTree);
        // Keeps the document y at the view's centre.
        setScrollDocY (scroll + (height / 2.0f) / oldZoom - (height / 2.0f) / zoom);
        // setScrollDocY renews the bar's range but not its step size.
        scrollBar.setSingleStepSize ((height / zoom) * 0.25);
        if (scrollCallback)
            scrollCallback();
        repaint();
    }
}
} // namespace oxt::roll

namespace oxt
{
PianoRollLane::PianoRollLane (Staff staff, IOxtScore& tools, LaneContext context, Tool* tool, TrackStyleSvc& trackStyles)
    : port (std::move (staff), tools, std::move (context), tool, trackStyles)
{
    addAndMakeVisible (port);
}
} // namespace oxt
