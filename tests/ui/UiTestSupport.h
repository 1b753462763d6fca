#pragma once

#include "ui/NuvLookAndFeel.h"

#include <optional>
#include <vector>

namespace qvtest
{
/** The kit's look as the default look and feel while the object lives. */
class ScopedKitLook
{
public:
    ScopedKitLook();
    ~ScopedKitLook();

    NuvLookAndFeel lookAndFeel;
};

/** Paints the component, with its children, into a new ARGB image at scale 1. */
juce::Image paintToImage (juce::Component& component);

/** Paints with a plain graphics call into a transparent image of that size. */
juce::Image paintToImage (int width, int height, const std::function<void (juce::Graphics&)>& paint);

/** A mouse event on the component at the local position, as if pressed at
    downPosition (the position itself when not given). */
juce::MouseEvent mouseEventAt (juce::Component& component, juce::Point<float> position, std::optional<juce::Point<float>> downPosition = std::nullopt);

/** True when the two colours differ by at most the tolerance in every channel. */
bool near (juce::Colour a, juce::Colour b, int tolerance = 2);
} // namespace qvtest
