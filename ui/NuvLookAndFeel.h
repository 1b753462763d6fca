#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The kit's one look and feel, installed as the application's default: light
    flat text buttons whose border turns blue under the mouse, bare white
    toggle boxes, white combo boxes with a dark outline, dark scroll bars with
    a rounded grey thumb, plain white tooltips, and the kit's text styles.
    Every widget it does not name keeps the look of LookAndFeel_V1.
    Message thread only. */
class NuvLookAndFeel : public juce::LookAndFeel_V1
{
public:
    NuvLookAndFeel();
    ~NuvLookAndFeel() override;

    void drawScrollbar (juce::Graphics& g, juce::ScrollBar& scrollBar, int x, int y, int width, int height, bool isScrollbarVertical, int thumbStartPosition, int thumbSize, bool isMouseOver, bool isMouseDown) override;
    void drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour& backgroundColour, bool isHighlighted, bool isDown) override;
    juce::Font getTextButtonFont (juce::TextButton& button, int buttonHeight) override;
    void drawButtonText (juce::Graphics& g, juce::TextButton& button, bool isHighlighted, bool isDown) override;
    void drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool isHighlighted, bool isDown) override;
    /** The label's text, made smaller until it fits the label (never cut short). */
    void drawLabel (juce::Graphics& g, juce::Label& label) override;
    juce::Font getAlertWindowTitleFont() override;
    juce::Font getAlertWindowFont() override;
    juce::Font getPopupMenuFont() override;
    void drawComboBox (juce::Graphics& g, int width, int height, bool isButtonDown, int buttonX, int buttonY, int buttonW, int buttonH, juce::ComboBox& box) override;
    juce::Font getLabelFont (juce::Label& label) override;
    void drawTooltip (juce::Graphics& g, const juce::String& text, int width, int height) override;

    /** Resolves the platform faces the kit names (Tahoma, Helvetica Neue,
        Consolas, and the default sans-serif face) to the embedded stand-ins,
        since these machines do not have them. */
    juce::Typeface::Ptr getTypefaceForFont (const juce::Font& font) override;

private:
    const juce::Colour hoverBorderColour { 0xff0078d7 };
    const juce::Colour hoverFillColour { 0xffe5f1fb };
    const juce::Colour boxFillColour { 0xffffffff };
    const juce::Colour boxOutlineColour { 0xff333333 };
    const juce::Colour buttonFillColour { 0xffe1e1e1 };
    const juce::Colour buttonBorderColour { 0xffadadad };
    const juce::Colour markColour { 0xff333333 };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NuvLookAndFeel)
};
