#pragma once

#include <juce_graphics/juce_graphics.h>

#include <optional>

namespace gadget
{
/** The raised look of gadget buttons and beveled windows, painted in layers
    over the bounds: a 1-px outline, an optional drop shadow 3 px down and
    right, an optional glow over the whole bounds, a bevel 1 px in that runs
    from the face colour brightened at the top to it darkened at the bottom,
    and the flat face 2 px in. Every layer has the same corner size and the
    same rounded corners. */
struct RaisedFace
{
    juce::Colour face;
    juce::Colour outline;
    std::optional<juce::Colour> shadow;
    std::optional<juce::Colour> glow;
    float cornerSize = 0.0f;
    bool topLeft = true;
    bool topRight = true;
    bool bottomLeft = true;
    bool bottomRight = true;

    /** The bounds less 1 px at the top and left and 1 px at the bottom and
        right, never negative: where the bevel lies (and a label goes). */
    static juce::Rectangle<float> bevelArea (juce::Rectangle<float> bounds);

    void paint (juce::Graphics& g, juce::Rectangle<float> bounds) const;
};
} // namespace gadget
