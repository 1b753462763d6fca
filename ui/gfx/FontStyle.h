#pragma once

#include <juce_graphics/juce_graphics.h>

namespace gfx
{
/** The kit's text styles. The numbers are stable (each names one row of the
    style table); a number outside the list is still a valid style and gives
    the fallback font, Helvetica Neue Regular 12 pt. */
enum class FontStyle : int
{
    Body = 0,           // Tahoma 12: buttons, labels, menus, alert text
    Small = 1,          // Tahoma 10: the bar display's digits
    Tiny = 2,           // Tahoma 9: tempo header marks
    BodyBold = 3,       // Tahoma Bold 12: pendulum and tempo point labels
    BodyBoldLarge = 4,  // Tahoma Bold 14
    DisplayLarge = 5,   // the embedded display face, 32 pt
    Display = 6,        // the embedded display face, 28 pt: gadget titles
    Caption = 7,        // Helvetica Neue Bold 14: captions, knobs, the ruler
    ToolbarText = 8,    // Helvetica Neue 12: toolbars and headers
    LaneValue = 9,      // Helvetica Neue Bold 14: the velocity lane's values
    RulerNumber = 10,   // Helvetica Neue 13: the ruler's bar numbers
    NoteName = 11,      // Helvetica Neue Bold 12: note names in the roll
    KeyName = 12,       // Helvetica Neue 12: the keyboard's key names
    LaneLabel = 13,     // Helvetica Neue 13: lane labels
    HeaderText = 14,    // Helvetica Neue Bold 12: track names, dark editors
    ButtonText = 15,    // Helvetica Neue Bold 12: gadget and header buttons
    DisplayDigits = 16, // Helvetica Neue Bold 18: the transport's digits
    Heading = 17,       // Helvetica Neue Bold 18
    DisplayUnits = 18,  // Helvetica Neue Bold 7: the transport's unit names
    WizardTitle = 19,   // Helvetica Neue Bold 33
    AlertTitle = 20,    // Helvetica Neue Bold 25
    Prose = 21,         // Helvetica Neue 16: welcome and wizard text
    ProseBold = 22,     // Helvetica Neue Bold 16
    Code = 23,          // Consolas 13
    Plain = 24,         // Helvetica Neue 12
    PanelText = 25,     // Helvetica Neue Bold 13: panel and drawer headings
    PanelCaption = 26,  // Helvetica Neue Bold 10: small panel captions
    Brand = 27          // Poppins Bold 32: the hub's title
};

/** A new font for the style; sizes are point heights. */
juce::Font getFont (FontStyle style);

/** The style's face resized to another point height. */
juce::Font getFont (FontStyle style, float pointHeight);

/** The style's face at a JUCE font height (ascent plus descent, in pixels,
    as juce::Font::withHeight takes it): for text sized to its box, and for
    the captions drawn at a pixel height of their own. */
juce::Font getFontOfHeight (FontStyle style, float height);

/** Selects the style's font into the context. */
void setFont (juce::Graphics& g, FontStyle style);
} // namespace gfx
