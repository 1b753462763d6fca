/*
 * Lays out two arrow buttons and a thumb, and turns presses and drags into requested positions. A
 * request leaves through onScroll and onScrollPosChanged and does not touch scrollPos. The new
 * position comes back from the owner, either written to the public members and followed by
 * placeThumb, or through the bound property. placeThumb maps position to pixels and mouseDrag is
 * its inverse, so the two must change together.
 */
#include "ui/widgets/ScrollBar.h"

namespace ui
{
ScrollBar::ScrollBar()
{
    endButton.vertical = 1;
    startButton.vertical = 1;
    endButton.onStep = [this]
    { stepTowardsEnd(); };
    startButton.onStep = [this]
    { stepTowardsStart(); };
    addAndMakeVisible (endButton);
    addAndMakeVisible (startButton);

    thumb.vertical = true;
    // The thumb does not handle its own drags; the bar listens to it and gets them with the thumb
    // as the event's component. False leaves out events from children of the thumb.
    thumb.addMouseListener (this, false);
    addAndMakeVisible (thumb);
}

ScrollBar::~ScrollBar()
{
    // The thumb and the bound tree are members and still exist here, so the bar can take itself
    // off both before they go.
    thumb.removeMouseListener (this);
    boundTree.removeListener (this);
}

void ScrollBar::setIsVertical (bool vertical)
{
    isVertical = vertical;
    endButton.vertical = vertical ? 1 : 0;
    startButton.vertical = vertical ? 1 : 0;
    thumb.vertical = vertical;
    // Turning the bar does not change its size, so the layout is run by hand.
    resized();
    repaint();
}

void ScrollBar::setContentSize (float size)
{
    contentSize = size;
    maxScrollPos = contentSize - viewPortSize;
    placeThumb();
    repaint();
}

void ScrollBar::setViewPortSize (float size)
{
    viewPortSize = size;
    maxScrollPos = contentSize - viewPortSize;
    placeThumb();
    repaint();
}

// The listener leaves the old tree before the member is replaced. juce ties a listener to the
// ValueTree object it was added to, so it is added to the member and not to the parameter, which
// ends with this call. The getter is first read at the next change, not here.
void ScrollBar::bindScrollPos (juce::ValueTree tree, juce::Identifier id, std::function<float()> getter)
{
    boundTree.removeListener (this);
    boundTree = std::move (tree);
    boundId = id;
    positionGetter = std::move (getter);
    boundTree.addListener (this);
}

void ScrollBar::valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property)
{
    // A child of the bound node may carry a property of the same name.
    if (tree != boundTree || property != boundId || ! positionGetter)
        return;
    // The getter's value is taken as it is, without clamping, and neither scroll callback is
    // called, so a write by the owner does not come back as a new request.
    scrollPos = positionGetter();
    placeThumb();
    repaint();
}

int ScrollBar::getTrackLength() const
{
    return (isVertical ? getHeight() : getWidth()) - 2 * buttonSize;
}

float ScrollBar::getThumbLength() const
{
    const float track = static_cast<float> (getTrackLength());
    if (contentSize <= 0.0f)
        return static_cast<float> (buttonSize);
    // The thumb takes the viewport's share of the track, at least 20 px so it can be grabbed, but
    // no more than the track. On a 200 px track, viewport 100 of content 400 gives 50 px; viewport
    // 50 of content 1000 would give 10 and gets 20.
    return juce::jmin (juce::jmax (viewPortSize / contentSize * track, static_cast<float> (buttonSize)), track);
}

void ScrollBar::placeThumb()
{
    const float track = static_cast<float> (getTrackLength());
    const float length = getThumbLength();
    const float range = maxScrollPos - minScrollPos;
    // An empty range (content exactly filling the viewport) leaves nowhere to
    // travel: the thumb stands at the track's start instead of at 0/0.
    const float fraction = range != 0.0f ? scrollPos / range : 0.0f;
    // With a 200 px track, a 50 px thumb and position 150 in a range of 300, the fraction is 0.5
    // and the start is 20 + 0.5 * 150 = 95.
    const int start = static_cast<int> (static_cast<float> (buttonSize) + fraction * (track - length));
    // A bar shorter than its two buttons has no track; its thumb has no length.
    const int thumbLength = juce::jmax (0, static_cast<int> (length));
    if (isVertical)
        thumb.setBounds (0, start, getWidth(), thumbLength);
    else
        thumb.setBounds (start, 0, thumbLength, getHeight());
}

void ScrollBar::resized()
{
    if (isVertical)
    {
        startButton.setBounds (0, 0, buttonSize, buttonSize);
        endButton.setBounds (0, getHeight() - buttonSize, buttonSize, buttonSize);
    }
    else
    {
        startButton.setBounds (0, 0, buttonSize, buttonSize);
        endButton.setBounds (getWidth() - buttonSize, 0, buttonSize, buttonSize);
    }
    placeThumb();
}

float ScrollBar::clampPosition (float position) const
{
    if (position < minScrollPos)
        return minScrollPos;
    if (position > maxScrollPos)
        return maxScrollPos;
    return position;
}

// The direction is -1 or 1. From 290 with a maximum of 300 and a scale of 1, a step towards the
// end asks for 300, not 315.
float ScrollBar::stepRequest (float direction) const
{
    return clampPosition (scrollPos + direction * arrowStep * stepScale);
}

void ScrollBar::stepTowardsStart()
{
    const float requested = stepRequest (-1.0f);
    // The first callback may delete the bar, so the second is looked up only while the bar still
    // exists. Both get the one value worked out beforehand.
    const SafePointer<ScrollBar> self (this);
    if (onScrollPosChanged)
        onScrollPosChanged (requested);
    if (self != nullptr && onScroll)
        onScroll (requested);
}

void ScrollBar::stepTowardsEnd()
{
    const float requested = stepRequest (1.0f);
    const SafePointer<ScrollBar> self (this);
    if (onScroll)
        onScroll (requested);
    if (self != nullptr && onScrollPosChanged)
        onScrollPosChanged (requested);
}

void ScrollBar::mouseDown (const juce::MouseEvent& e)
{
    if (e.eventComponent != &thumb)
        return;
    // The position is relative to the thumb here, so this is how far into the thumb it was
    // grabbed.
    dragAnchor = isVertical ? e.position.y : e.position.x;
}

void ScrollBar::mouseDrag (const juce::MouseEvent& e)
{
    if (e.originalComponent != &thumb)
        return;
    // The thumb moves under the pointer during a drag, so the pointer is measured against the bar,
    // which stays put.
    const auto local = e.getEventRelativeTo (this).position;
    const float pointer = isVertical ? local.y : local.x;
    const float travel = static_cast<float> (getTrackLength()) - getThumbLength();
    // Undoes placeThumb: pointer 125, anchor 30, travel 150 and range 300 give (125 - 30 - 20) /
    // 150 * 300 = 150. A thumb that fills the track has no travel and asks for 0, which avoids
    // dividing by zero.
    const float requested = clampPosition (travel == 0.0f ? 0.0f : (pointer - dragAnchor - static_cast<float> (buttonSize)) / travel * (maxScrollPos - minScrollPos));

    const SafePointer<ScrollBar> self (this);
    if (onScroll)
        onScroll (requested);
    if (self != nullptr && onScrollPosChanged)
        onScrollPosChanged (requested);
}

void ScrollBar::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff333333));
    g.setColour (juce::Colour (0x66000000));
    // The thumb's shadow, shifted by 2 px. The thumb is a child and paints over it, so just the
    // right and bottom rims show.
    g.fillRoundedRectangle (thumb.getBounds().toFloat().translated (2.0f, 2.0f), 5.0f);
}
} // namespace ui
