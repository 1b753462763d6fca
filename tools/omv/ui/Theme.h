#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The tool's own dark look: its colours, fonts and the look and feel that
// the main view installs so that stock widgets inside the window follow it.
namespace omv::theme
{
inline const juce::Colour kBackground { 0xFF0F1114 };
inline const juce::Colour kSurface { 0xFF1A1D23 };
inline const juce::Colour kBorder { 0xFF2A2F38 };
inline const juce::Colour kText { 0xFFE4E8EF };
inline const juce::Colour kMuted { 0xFF8B93A3 };
inline const juce::Colour kAccent { 0xFF4F8CFF };
inline const juce::Colour kAmber { 0xFFE6B450 };
inline const juce::Colour kRed { 0xFFF07178 };
inline const juce::Colour kPane { 0xFF2B2F36 };
inline const juce::Colour kGadget { 0xFF666666 };
inline const juce::Colour kSliderLines { 0xFFF9D022 };
inline const juce::Colour kSliderBeams { 0xFFD27A28 };
inline const juce::Colour kSliderOther { 0xFF038341 };
inline const juce::Colour kSliderBarline { 0xFF0784AD };
inline const juce::Colour kSliderBulge { 0xFFBC312A };
inline const juce::Colour kSliderZoom { 0xFF808285 };

/** The platform's default sans-serif face at that height. */
juce::Font uiFont (float size, bool bold = false);

/** The platform's default monospaced face at that height, plain. */
juce::Font monoFont (float size);

/** Whole pixels the text needs when word-wrapped to `width`; 0 for an
    empty text or a width that is not positive. */
int textHeight (const juce::String& text, const juce::Font& font, int width);

class LookAndFeel : public juce::LookAndFeel_V4
{
public:
    LookAndFeel();

    /** A toggle row's height when its label wraps in `width` pixels. */
    static int toggleHeight (const juce::String& text, int width);

    void drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool highlighted, bool down) override;
    void drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour& background, bool highlighted,
                               bool down) override;
    juce::Font getTextButtonFont (juce::TextButton& button, int buttonHeight) override;

    static const juce::Colour kCheckBoxOutlineColour;
};
} // namespace omv::theme
