/*
 * Draws the application's widgets as flat boxes in a few fixed colours. The constructor fills a
 * colour table, which the label and button text methods read back through findColour, so a single
 * widget can still override its entries. Scroll bar, button background, toggle box, combo box and
 * tooltip use fixed colours instead. Text styles come from gfx, and getTypefaceForFont decides
 * which face stands behind a font. Label and button texts go through gfx::drawFittingText, the
 * toggle mark and the tooltip through plain drawText.
 */
#include "ui/NuvLookAndFeel.h"

#include "ui/gfx/FittingText.h"
#include "ui/gfx/FontStyle.h"
#include "ui/gfx/Fonts.h"

namespace
{
constexpr const char* kDefaultSansFace = "Tahoma";
}

NuvLookAndFeel::NuvLookAndFeel()
{
    setDefaultSansSerifTypefaceName (kDefaultSansFace);

    setColour (juce::Label::textColourId, juce::Colour (0xff333333));
    setColour (juce::TextEditor::textColourId, juce::Colour (0xff333333));
    setColour (juce::TextEditor::highlightedTextColourId, juce::Colour (0xffffffff));
    setColour (juce::TextEditor::backgroundColourId, juce::Colour (0xffffffff));
    setColour (juce::TextEditor::outlineColourId, juce::Colour (0xff666666));
    setColour (juce::TextEditor::highlightColourId, juce::Colour (0xff0078de));
    setColour (juce::Label::outlineWhenEditingColourId, juce::Colour (0xffff0000));
    setColour (juce::TextButton::buttonColourId, juce::Colour (0xffcccccc));
    setColour (juce::TextButton::textColourOffId, juce::Colour (0xff000000));
    setColour (juce::TextButton::textColourOnId, juce::Colour (0xff000000));
    // Combo box and popup menu take the same two colours, so an open list matches its box. The
    // colour members have initialisers and are therefore ready before this body runs.
    setColour (juce::ComboBox::backgroundColourId, boxFillColour);
    setColour (juce::ComboBox::textColourId, markColour);
    setColour (juce::ComboBox::arrowColourId, markColour);
    setColour (juce::ComboBox::buttonColourId, markColour);
    setColour (juce::ComboBox::outlineColourId, markColour);
    setColour (juce::PopupMenu::backgroundColourId, boxFillColour);
    setColour (juce::PopupMenu::textColourId, markColour);

    setUsingNativeAlertWindows (true);

    // A face looked up by name before this look was built would stay cached
    // without glyphs (the named faces are not installed here).
    juce::Typeface::clearTypefaceCache();
}

NuvLookAndFeel::~NuvLookAndFeel() = default;

// Picks the face in three steps: the default name becomes a real one, then Fonts is asked for a
// substitute in the font's style, and if that returns null the base class chooses.
juce::Typeface::Ptr NuvLookAndFeel::getTypefaceForFont (const juce::Font& font)
{
    auto face = font.getTypefaceName();
    // A font made without a face name carries JUCE's placeholder instead of a real name.
    if (face == juce::Font::getDefaultSansSerifFontName())
        face = kDefaultSansFace;

    if (auto substitute = Fonts::findSubstitute (face, font.getTypefaceStyle()))
        return substitute;

    return juce::LookAndFeel_V1::getTypefaceForFont (font);
}

void NuvLookAndFeel::drawScrollbar (juce::Graphics& g, juce::ScrollBar&, int x, int y, int width, int height, bool isScrollbarVertical, int thumbStartPosition, int thumbSize, bool isMouseOver, bool)
{
    g.fillAll (juce::Colour (0xff333333));

    // The track inset follows the bar's thickness; for a horizontal bar that
    // is its height, so the track shows along the middle as it does upright.
    const float thickness = static_cast<float> (isScrollbarVertical ? width : height);
    // Leaves a track 4 pixels thick: at thickness 16, k is 6 and 16 - 12 = 4. The ends are inset
    // by k as well, so a bar shorter than 2k needs the clamp to 0.
    const float k = (thickness - 4.0f) * 0.5f;
    const juce::Rectangle<float> track (static_cast<float> (x) + k,
                                        static_cast<float> (y) + k,
                                        juce::jmax (static_cast<float> (width) - 2.0f * k, 0.0f),
                                        juce::jmax (static_cast<float> (height) - 2.0f * k, 0.0f));
    g.setColour (juce::Colour (0xff111111));
    g.fillRoundedRectangle (track, 1.0f);

    // Two pixels stay free on either side of the thumb, so a bar 16 thick has a thumb 12 thick.
    const auto thumb = isScrollbarVertical
                           ? juce::Rectangle<float> (2.0f, static_cast<float> (thumbStartPosition), static_cast<float> (width - 4), static_cast<float> (thumbSize))
                           : juce::Rectangle<float> (static_cast<float> (thumbStartPosition), 2.0f, static_cast<float> (thumbSize), static_cast<float> (height - 4));

    // The shadow comes first, so that the thumb covers all of it but the rim at the right and
    // bottom.
    g.setColour (juce::Colour (0x66000000));
    g.fillRoundedRectangle (thumb.translated (2.0f, 2.0f), 6.0f);

    g.setColour (juce::Colour (isMouseOver ? 0xff919191 : 0xff666666));
    g.fillRoundedRectangle (thumb, 6.0f);

    // The wide light stroke must come before the narrow dark one, which covers its middle and
    // leaves a faint light edge on both sides.
    g.setColour (juce::Colour (0x22ffffff));
    g.drawRoundedRectangle (thumb, 6.0f, 2.0f);
    g.setColour (juce::Colour (0xaa000000));
    g.drawRoundedRectangle (thumb, 6.0f, 1.0f);

    const int c = juce::roundToInt ((thumbSize - 8) * 0.5 + thumbStartPosition);
    const double s = isScrollbarVertical ? width : height;
    // A grip line takes 40 percent of the bar's thickness: at 16 it is 6.4 long and starts at 4.8.
    const auto length = static_cast<float> (s * 0.4);
    const auto offset = (static_cast<float> (s) - length) * 0.5f;

    g.setColour (juce::Colour (0x33ffffff));
    for (int i = 0; i < 3; ++i)
    {
        const auto along = static_cast<float> (c + 4 * i);
        if (isScrollbarVertical)
            g.fillRect (juce::Rectangle<float> (offset, along, length, 1.0f));
        else
            g.fillRect (juce::Rectangle<float> (along, offset, 1.0f, length));
    }
}

// Hover alone selects the colours; the background colour passed in and the pressed state leave the
// picture unchanged.
void NuvLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&, bool isHighlighted, bool)
{
    g.fillAll (isHighlighted ? hoverFillColour : buttonFillColour);
    g.setColour (isHighlighted ? hoverBorderColour : buttonBorderColour);
    g.drawRect (0, 0, button.getWidth(), button.getHeight(), 1);
}

// The button's height is ignored: the font is the same for tall and low buttons, and
// drawButtonText leaves the fitting to drawFittingText.
juce::Font NuvLookAndFeel::getTextButtonFont (juce::TextButton&, int)
{
    return gfx::getFont (gfx::FontStyle::Body);
}

void NuvLookAndFeel::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    const auto font = getTextButtonFont (button, button.getHeight());
    g.setFont (font);

    // The constructor gives both states black, so they differ only where a colour has been set
    // again later.
    const auto colourId = button.getToggleState() ? juce::TextButton::textColourOnId : juce::TextButton::textColourOffId;
    auto colour = button.findColour (colourId);
    // Halves the alpha, so 255 becomes 128 and a colour that is already translucent fades in
    // proportion.
    if (! button.isEnabled()) // false also when a parent is disabled
        colour = colour.withAlpha (static_cast<juce::uint8> (juce::jmin (255, juce::roundToInt (colour.getAlpha() * 0.5))));
    g.setColour (colour);

    const int width = button.getWidth();
    const int height = button.getHeight();
    // For an 80 by 24 button, yIndent is min (4, 7) = 4 and corner is 12. A free side is indented
    // by 2 + 12 / 2 = 8 and a side joined to a neighbour by 2 + 12 / 4 = 5, unless fontHeight is
    // smaller.
    const int yIndent = juce::jmin (4, juce::roundToInt (height * 0.3));
    const int corner = juce::jmin (height, width) / 2;
    const int fontHeight = juce::roundToInt (font.getHeight() * 0.6);
    const int leftIndent = juce::jmin (fontHeight, 2 + corner / (button.isConnectedOnLeft() ? 4 : 2));
    const int rightIndent = juce::jmin (fontHeight, 2 + corner / (button.isConnectedOnRight() ? 4 : 2));
    const int textWidth = width - leftIndent - rightIndent;

    // On a very narrow button the indents can use up the whole width; then no text is drawn.
    if (textWidth > 0)
        gfx::drawFittingText (g, button.getButtonText(), juce::Rectangle<int> (leftIndent, yIndent, textWidth, height - 2 * yIndent).toFloat(),
                              juce::Justification::centred, font);
}

void NuvLookAndFeel::drawLabel (juce::Graphics& g, juce::Label& label)
{
    g.fillAll (label.findColour (juce::Label::backgroundColourId));
    const auto alpha = label.isEnabled() ? 1.0f : 0.5f;
    // While the label is being edited its text is left out, since the editor lies over it and
    // shows its own.
    if (! label.isBeingEdited())
    {
        // A text too long for the label is drawn smaller, never cut short.
        const auto font = getLabelFont (label);
        const auto area = getLabelBorderSize (label).subtractedFrom (label.getLocalBounds()).toFloat();
        g.setColour (label.findColour (juce::Label::textColourId).withMultipliedAlpha (alpha));
        // Allows as many lines as fit at full size, but at least one: an area 40 high with a font
        // 15 high gives 2.
        gfx::drawFittingText (g, label.getText(), area, label.getJustificationType(), font,
                              juce::jmax (1, (int) (area.getHeight() / font.getHeight())));
        // Meant for the frame drawn at the end, so it is set after the text has used its own
        // colour.
        g.setColour (label.findColour (juce::Label::outlineColourId).withMultipliedAlpha (alpha));
    }
    else if (label.isEnabled())
    {
        g.setColour (label.findColour (juce::Label::outlineColourId));
    }
    g.drawRect (label.getLocalBounds());
}

// The box takes up the whole component, and the button's caption is not drawn. The outline sits
// one pixel in, which leaves a white rim around it.
void NuvLookAndFeel::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool, bool)
{
    g.fillAll (boxFillColour);
    g.setColour (boxOutlineColour);
    g.drawRect (1, 1, juce::jmax (button.getWidth() - 2, 0), juce::jmax (button.getHeight() - 2, 0), 1);

    if (button.getToggleState())
    {
        g.setColour (markColour);
        g.drawText ("x", 0, 0, button.getWidth(), button.getHeight(), juce::Justification::centred, false);
    }
}

juce::Font NuvLookAndFeel::getAlertWindowTitleFont()
{
    return gfx::getFont (gfx::FontStyle::AlertTitle);
}

juce::Font NuvLookAndFeel::getAlertWindowFont()
{
    return gfx::getFont (gfx::FontStyle::Body);
}

juce::Font NuvLookAndFeel::getPopupMenuFont()
{
    return gfx::getFont (gfx::FontStyle::Body);
}

void NuvLookAndFeel::drawComboBox (juce::Graphics& g, int width, int height, bool, int buttonX, int buttonY, int buttonW, int buttonH, juce::ComboBox&)
{
    // Drawing the outline first and then a fill one pixel smaller leaves a thin frame. The button
    // part gets the same fill, so no arrow shows, and its own inset spares the frame where it
    // touches the edge.
    g.setColour (boxOutlineColour);
    g.drawRect (0, 0, width, height, 1);
    g.setColour (boxFillColour);
    g.fillRect (1, 1, juce::jmax (width - 2, 0), juce::jmax (height - 2, 0));
    g.fillRect (buttonX + 1, buttonY + 1, juce::jmax (buttonW - 2, 0), juce::jmax (buttonH - 2, 0));
}

juce::Font NuvLookAndFeel::getLabelFont (juce::Label&)
{
    return gfx::getFont (gfx::FontStyle::Body);
}

void NuvLookAndFeel::drawTooltip (juce::Graphics& g, const juce::String& text, int width, int height)
{
    g.fillAll (juce::Colours::white);
    gfx::setFont (g, gfx::FontStyle::Small);
    // The text keeps a 4 pixel margin; a tip less than 8 pixels wide or high gets an empty area
    // rather than a negative one.
    g.drawText (text, 4, 4, juce::jmax (width - 8, 0), juce::jmax (height - 8, 0), juce::Justification::centredLeft, false);
}
