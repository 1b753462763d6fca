/*
 * Steps once on a press, then starts a timer that goes on stepping while the button is held.
 * mouseDown notes the time and starts the timer, tick lets the delay pass before it steps again,
 * and mouseUp stops the timer.
 */
#include "ui/widgets/ScrollBarButton.h"

namespace ui
{
ScrollBarButton::ScrollBarButton (int direction_)
    : direction (direction_)
{
}

ScrollBarButton::~ScrollBarButton() = default;

void ScrollBarButton::mouseDown (const juce::MouseEvent&)
{
    auto step = onStep;
    if (! step)
        return;
    // The step may delete the bar and this button with it, onStep included:
    // run a copy.
    const juce::Component::SafePointer<ScrollBarButton> self (this);
    step();
    if (self == nullptr)
        return;
    // Read after the first step, so a slow step does not use up the delay. Ticks start at once,
    // but those in the first 500 ms do nothing.
    pressTime = repeat.getClock().now();
    repeat.startTimer (repeatIntervalMs);
}

void ScrollBarButton::mouseUp (const juce::MouseEvent&)
{
    repeat.stopTimer();
}

void ScrollBarButton::tick()
{
    if (repeat.getClock().now() - pressTime < repeatDelayMs)
        return;
    // A copy again, since a repeated step may delete the button too.
    if (auto step = onStep)
        step();
}

void ScrollBarButton::paint (juce::Graphics& g)
{
    const auto bounds = getLocalBounds();
    const int cx = bounds.getX() + bounds.getWidth() / 2;
    const int cy = bounds.getY() + bounds.getHeight() / 2;
    // In a 20 by 20 button s is 8 and the centre is 10, 10: a downward arrow has its base at y 6
    // from x 2 to 18 and its tip at y 18. A d of -1 mirrors it.
    const float s = 0.4f * static_cast<float> (juce::jmin (bounds.getWidth(), bounds.getHeight()));
    const float d = direction == towardsEnd ? 1.0f : -1.0f;
    const float x = static_cast<float> (cx);
    const float y = static_cast<float> (cy);

    g.setColour (juce::Colour (0xff666666));
    g.drawRect (bounds, 1);

    juce::Path arrow;
    if (vertical != 0)
        arrow.addTriangle (x - s, y - d * s / 2.0f, x + s, y - d * s / 2.0f, x, y + d * s);
    else
        arrow.addTriangle (x - d * s / 2.0f, y - s, x - d * s / 2.0f, y + s, x + d * s, y);
    g.setColour (juce::Colour (0xffdddddd));
    g.fillPath (arrow);
}
} // namespace ui
