/*
 * Supplies the tool's fonts, a text measurer and the look and feel that paints its toggles and
 * text buttons. The constructor loads the palette into the stock colour ids, while the draw
 * methods read several palette constants directly. Toggle rows are measured and painted with the
 * same font and the same 20 pixel indent, so a row sized by toggleHeight has room for its wrapped
 * label.
 */
#include "tools/omv/ui/Theme.h"

namespace omv::theme
{
const juce::Colour LookAndFeel::kCheckBoxOutlineColour { 0xFF111111 };

juce::Font uiFont (float size, bool bold)
{
    return juce::Font (juce::Font::getDefaultSansSerifFontName(), size, bold ? juce::Font::bold : juce::Font::plain);
}

juce::Font monoFont (float size)
{
    return juce::Font (juce::Font::getDefaultMonospacedFontName(), size, juce::Font::plain);
}

// Lays the text out with the same by-word wrapping that drawToggleButton uses and rounds the
// height up, so 16.2 becomes 17 and the last line is not cut.
int textHeight (const juce::String& text, const juce::Font& font, int width)
{
    if (width <= 0 || text.isEmpty())
        return 0;
    juce::AttributedString s;
    s.setWordWrap (juce::AttributedString::byWord);
    s.append (text, font);
    juce::TextLayout layout;
    layout.createLayout (s, (float) width);
    return (int) std::ceil (layout.getHeight());
}

LookAndFeel::LookAndFeel()
{
    auto scheme = juce::LookAndFeel_V4::getDarkColourScheme();
    using UI = juce::LookAndFeel_V4::ColourScheme::UIColour;
    scheme.setUIColour (UI::windowBackground, kBackground);
    scheme.setUIColour (UI::widgetBackground, kSurface);
    scheme.setUIColour (UI::menuBackground, kSurface);
    scheme.setUIColour (UI::outline, kBorder);
    scheme.setUIColour (UI::defaultText, kText);
    scheme.setUIColour (UI::defaultFill, kAccent);
    scheme.setUIColour (UI::highlightedText, juce::Colours::white);
    scheme.setUIColour (UI::highlightedFill, kAccent);
    scheme.setUIColour (UI::menuText, kText);
    // Applying the scheme makes JUCE refill its widget colours from it, so the setColour calls
    // below have to follow it or they would be overwritten.
    setColourScheme (scheme);

    setColour (juce::ResizableWindow::backgroundColourId, kBackground);
    setColour (juce::Label::textColourId, kText);
    setColour (juce::ToggleButton::textColourId, kText);
    setColour (juce::ToggleButton::tickColourId, kCheckBoxOutlineColour);
    setColour (juce::ToggleButton::tickDisabledColourId, kMuted);
    setColour (juce::TextButton::buttonColourId, kAccent);
    setColour (juce::TextButton::textColourOffId, juce::Colours::white);
    setColour (juce::TextButton::textColourOnId, juce::Colours::white);
    setColour (juce::ScrollBar::thumbColourId, kBorder);
}

int LookAndFeel::toggleHeight (const juce::String& text, int width)
{
    // The label starts 20 pixels in, past the 12 pixel box and a gap of 8. For a width of 20 or
    // less textHeight gives 0 and the box height of 12 remains.
    return std::max (12, textHeight (text, uiFont (14, false), width - 20));
}

void LookAndFeel::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool, bool)
{
    const float a = button.isEnabled() ? 1.0f : 0.45f;
    const auto bounds = button.getLocalBounds();
    const int x = bounds.getX(), y = bounds.getY(), w = bounds.getWidth(), h = bounds.getHeight();
    // Centred vertically: a row 34 high puts the box 11 pixels down, and a row lower than 12 keeps
    // it at the top.
    const juce::Rectangle<float> box ((float) x, (float) (y + std::max (0, (h - 12) / 2)), 12.0f, 12.0f);
    const auto outline = kCheckBoxOutlineColour.withMultipliedAlpha (a);

    g.setColour (juce::Colours::white.withMultipliedAlpha (a));
    g.fillRoundedRectangle (box, 3.0f);
    g.setColour (outline);
    g.drawRoundedRectangle (box, 3.0f, 1.0f);

    if (button.getToggleState())
    {
        const float bx = box.getX(), by = box.getY();
        juce::Path tick;
        tick.startNewSubPath (bx + 3.0f, by + 6.0f);
        tick.lineTo (bx + 5.4f, by + 8.4f);
        tick.lineTo (bx + 9.0f, by + 3.6f);
        g.setColour (outline);
        g.strokePath (tick, juce::PathStrokeType (2.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    }

    const int textWidth = std::max (0, w - 20);
    juce::AttributedString s;
    s.setWordWrap (juce::AttributedString::byWord);
    s.setJustification (juce::Justification::topLeft);
    s.append (button.getButtonText(), uiFont (14, false), kText.withMultipliedAlpha (a));
    s.draw (g, juce::Rectangle<int> (x + 20, y, textWidth, h).toFloat());
}

void LookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour& background, bool highlighted,
                                        bool down)
{
    // Half a pixel in and one pixel smaller, the outline runs along pixel centres and stays inside
    // the button: a width of 100 spans 0.5 to 99.5.
    auto r = button.getLocalBounds().toFloat().translated (0.5f, 0.5f);
    r.setSize (std::max (0.0f, r.getWidth() - 1.0f), std::max (0.0f, r.getHeight() - 1.0f));
    const bool enabled = button.isEnabled();
    auto colour = background.withMultipliedAlpha (enabled ? 1.0f : 0.45f);
    if (enabled && (highlighted || down))
        colour = colour.brighter (down ? 0.2f : 0.08f);
    g.setColour (colour);
    g.fillRoundedRectangle (r, 4.0f);
    // Tests the colour passed in, not the dimmed or brightened copy, so a surface button keeps its
    // outline in each state.
    if (background == kSurface)
    {
        g.setColour (kBorder);
        g.drawRoundedRectangle (r, 4.0f, 1.0f);
    }
}

juce::Font LookAndFeel::getTextButtonFont (juce::TextButton&, int buttonHeight)
{
    // A height of 20 gives size 11; from about 26 upwards the cap of 14 holds.
    return uiFont (std::min (0.55f * (float) buttonHeight, 14.0f), false);
}
} // namespace omv::theme
