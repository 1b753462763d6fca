/*
 * Colours a text editor from one of two fixed sets. The constructor and setTheme both go through
 * setupColors, which reads the stored theme, so setTheme must store it first.
 */
#include "ui/widgets/DarkTextEditor.h"

#include "ui/gfx/FontStyle.h"

DarkTextEditor::DarkTextEditor()
    : juce::TextEditor (juce::String(), 0)
{
    // The empty name and the 0 passed to the base mean that typed text shows as it is, with no
    // password character.
    setFont (gfx::getFont (gfx::FontStyle::HeaderText));
    setupColors();
}

DarkTextEditor::~DarkTextEditor() = default;

void DarkTextEditor::setTheme (Theme newTheme)
{
    theme = newTheme;
    setupColors();
}

void DarkTextEditor::setupColors()
{
    // Any theme value other than light takes the dark set. The highlight and the focused outline
    // are the same in both.
    const bool isLight = theme == light;
    setColour (juce::TextEditor::backgroundColourId, juce::Colour (isLight ? 0xffffffff : 0xff333333));
    setColour (juce::TextEditor::textColourId, juce::Colour (isLight ? 0xff333333 : 0xffffffff));
    setColour (juce::TextEditor::highlightColourId, juce::Colour (0xffcccccc));
    setColour (juce::TextEditor::highlightedTextColourId, juce::Colour (isLight ? 0xffffffff : 0xff333333));
    setColour (juce::TextEditor::outlineColourId, juce::Colour (isLight ? 0xffcccccc : 0xff111111));
    setColour (juce::TextEditor::focusedOutlineColourId, juce::Colours::lightgrey);
    setColour (juce::CaretComponent::caretColourId, juce::Colour (isLight ? 0xff000000 : 0xffffffff));
}
