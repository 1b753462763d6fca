/*
 * Fits text into a box by wrapping it at spaces and shrinking the font until the lines fit.
 * wrapToWidth returns an empty list both for text that does not fit and for text without words, so
 * its callers handle the two cases themselves. drawFittingText wraps again with the font fontToFit
 * chose, then places the lines as one block.
 */
#include "ui/gfx/FittingText.h"

namespace gfx
{
juce::StringArray wrapToWidth (const juce::String& text, const juce::Font& font, float width, int maxLines)
{
    const auto words = juce::StringArray::fromTokens (text, " ", "");
    juce::StringArray lines;
    juce::String line;
    // A hair of slack, so that a text measured exactly at the width fits.
    const auto fits = [&] (const juce::String& t) { return font.getStringWidthFloat (t) <= width + 0.01f; };
    for (const auto& word : words)
    {
        if (word.isEmpty())
            continue;
        const auto longer = line.isEmpty() ? word : line + " " + word;
        if (fits (longer))
        {
            line = longer;
            continue;
        }
        // With an empty line, the word alone has just failed to fit; words are not split, so the
        // wrap fails as a whole.
        if (line.isEmpty() || ! fits (word))
            return {};
        lines.add (line);
        line = word;
    }
    if (line.isNotEmpty())
        lines.add (line);
    if (lines.size() > juce::jmax (1, maxLines))
        return {};
    return lines;
}

juce::Font fontToFit (const juce::String& text, const juce::Font& font, juce::Rectangle<float> box, int maxLines, float minimumHeight)
{
    auto f = font;
    for (;;)
    {
        const auto lines = wrapToWidth (text, f, box.getWidth(), maxLines);
        if (! lines.isEmpty() && f.getHeight() * (float) lines.size() <= box.getHeight() + 0.5f)
            return f;
        // Blank text gives no lines at any size, so shrinking would be pointless. At the minimum
        // height the font is returned even if the text still does not fit.
        if (text.trim().isEmpty() || f.getHeight() <= minimumHeight)
            return f;
        // The clamp makes the last step land on the minimum: from 10.1 with a minimum of 10, the
        // next height is 10, not 9.85.
        f = f.withHeight (juce::jmax (minimumHeight, f.getHeight() - 0.25f));
    }
}

void drawFittingText (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> box, juce::Justification justification,
                      const juce::Font& font, int maxLines)
{
    const auto f = fontToFit (text, font, box, maxLines);
    auto lines = wrapToWidth (text, f, box.getWidth(), maxLines);
    // Text that fits at no allowed size is drawn unwrapped on one line.
    if (lines.isEmpty())
        lines.add (text.trim());
    g.setFont (f);
    const auto lineHeight = f.getHeight();
    const auto blockHeight = lineHeight * (float) lines.size();
    // The lines as one block, placed in the box as the justification says.
    auto top = box.getY();
    // Without a top or bottom flag the block is centred: two lines of 12 in a box 40 high start 8
    // below its top.
    if (justification.testFlags (juce::Justification::bottom))
        top = box.getBottom() - blockHeight;
    else if (! justification.testFlags (juce::Justification::top))
        top = box.getCentreY() - blockHeight / 2.0f;
    const auto horizontal = juce::Justification (justification.getOnlyHorizontalFlags() | juce::Justification::verticallyCentred);
    for (int i = 0; i < lines.size(); ++i)
        g.drawText (lines[i], juce::Rectangle<float> (box.getX(), top + lineHeight * (float) i, box.getWidth(), lineHeight), horizontal, false);
}
} // namespace gfx
