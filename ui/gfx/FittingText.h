#pragma once

#include <juce_graphics/juce_graphics.h>

namespace gfx
{
/** The text broken into at most maxLines lines at its spaces, each no wider
    than the width at that font; empty when it cannot be (a word wider than
    the width, or more lines needed). */
juce::StringArray wrapToWidth (const juce::String& text, const juce::Font& font, float width, int maxLines);

/** The font, no larger than the given one, at which the text fits the box in
    at most maxLines lines without a cut word: made smaller in steps of a
    quarter point until it does, never below minimumHeight (where it may
    still overflow). */
juce::Font fontToFit (const juce::String& text, const juce::Font& font, juce::Rectangle<float> box, int maxLines = 1,
                      float minimumHeight = 5.0f);

/** Draws the text in the box at the font made smaller until it fits
    (fontToFit), in at most maxLines lines laid out by the justification;
    a label that does not fit its box is shrunk, never cut short. */
void drawFittingText (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> box, juce::Justification justification,
                      const juce::Font& font, int maxLines = 1);
} // namespace gfx
