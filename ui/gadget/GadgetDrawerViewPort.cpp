/*
 * Places the drawer's window beside the body and slides the panel within it, the window's bounds
 * clipping whatever is still outside. The window must have its final size before a slide starts,
 * since both the hidden and the open position are computed from it.
 */
#include "ui/gadget/GadgetDrawerViewPort.h"

#include "platform/Clock.h"

namespace
{
constexpr int kSlideMilliseconds = 200;
// Slightly longer than the slide, so the panel has arrived by the time done runs.
constexpr int kDoneDelayMilliseconds = 210;
} // namespace

GadgetDrawerViewPort::GadgetDrawerViewPort (IGadget& gadget)
    : drawer (gadget)
{
}

juce::Rectangle<int> GadgetDrawerViewPort::calcBoundsOnDesktop (const juce::Rectangle<int>& body) const
{
    const int size = drawer.calcDrawerSize();
    // For a body at x 300, 400 px wide, a 210 px drawer goes to x 90 on the left or x 700 on the
    // right.
    const int x = drawer.getOrientation() == GadgetDrawer::Orientation::right ? body.getRight() : body.getX() - size;
    return { x, body.getY() + 5, size, body.getHeight() - 10 };
}

juce::Rectangle<int> GadgetDrawerViewPort::hiddenBounds() const
{
    // Just outside the window, on the side that touches the body.
    const int w = getWidth();
    const int h = getHeight();
    return { drawer.getOrientation() == GadgetDrawer::Orientation::right ? -w : w, 0, w, h };
}

void GadgetDrawerViewPort::revealDrawer (std::function<void()> done)
{
    // The panel is put out of sight before it is made visible, so it does not flash up in its open
    // position.
    drawer.setBounds (hiddenBounds());
    addAndMakeVisible (drawer);
    animateTo (getLocalBounds(), std::move (done));
}

void GadgetDrawerViewPort::concealDrawer (std::function<void()> done)
{
    animateTo (hiddenBounds(), std::move (done));
}

void GadgetDrawerViewPort::animateTo (juce::Rectangle<int> target, std::function<void()> done)
{
    juce::Desktop::getInstance().getAnimator().animateComponent (&drawer, target, 1.0f, kSlideMilliseconds, false, 1.0, 1.0);

    // On the system's clock, as JUCE's animator runs: done follows the slide.
    if (done)
        platform::systemClock()->callAfterDelay (kDoneDelayMilliseconds, std::move (done));
}
