/*
 * Gives the UI tests a scoped default look, in-memory images to paint into, hand-made mouse events
 * and a colour comparison with tolerance.
 */
#include "tests/ui/UiTestSupport.h"

#include <juce_events/juce_events.h>

namespace qvtest
{
ScopedKitLook::ScopedKitLook()
{
    juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);
}

ScopedKitLook::~ScopedKitLook()
{
    // Runs before the lookAndFeel member is destroyed, so JUCE does not keep a pointer to a dead
    // object.
    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
}

juce::Image paintToImage (juce::Component& component)
{
    // An image needs at least one pixel each way, so an unsized component gives a 1 by 1 image.
    // The final true clears it to transparent.
    juce::Image image (juce::Image::ARGB, juce::jmax (1, component.getWidth()), juce::jmax (1, component.getHeight()), true);
    juce::Graphics g (image);
    // The true makes JUCE ignore the component's own alpha setting.
    component.paintEntireComponent (g, true);
    return image;
}

juce::Image paintToImage (int width, int height, const std::function<void (juce::Graphics&)>& paint)
{
    juce::Image image (juce::Image::ARGB, width, height, true);
    juce::Graphics g (image);
    paint (g);
    return image;
}

juce::MouseEvent mouseEventAt (juce::Component& component, juce::Point<float> position, std::optional<juce::Point<float>> downPosition)
{
    const auto now = juce::Time::getCurrentTime();
    // Without a press position the event counts as pressed where it is, so its drag offset is
    // zero. Both times are now, and the click count is 1.
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position, juce::ModifierKeys(), 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &component, &component, now, downPosition.value_or (position), now, 1, false);
}

bool near (juce::Colour a, juce::Colour b, int tolerance)
{
    return std::abs (a.getRed() - b.getRed()) <= tolerance && std::abs (a.getGreen() - b.getGreen()) <= tolerance
           && std::abs (a.getBlue() - b.getBlue()) <= tolerance && std::abs (a.getAlpha() - b.getAlpha()) <= tolerance;
}
} // namespace qvtest
