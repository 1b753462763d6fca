/*
 * Configures the multi-line chat box and routes its Return key to onSubmit, leaving other keys to
 * the base text editor; a small label with a rounded background is painted here too.
 */
#include "tools/cvt/ui/ChatInput.h"

#include "ui/gfx/FontStyle.h"

namespace cvt
{
ChatInput::ChatInput()
{
    setMultiLine (true, true);
    setReturnKeyStartsNewLine (false);
    setScrollbarsShown (true);
    setFont (gfx::getFontOfHeight (gfx::FontStyle::Body, 15.0f));
    setColour (juce::TextEditor::backgroundColourId, juce::Colour (0xd91b1f27));
    setColour (juce::TextEditor::textColourId, juce::Colours::white);
    setColour (juce::CaretComponent::caretColourId, juce::Colours::white);
    setColour (juce::TextEditor::outlineColourId, juce::Colours::transparentBlack);
    setColour (juce::TextEditor::focusedOutlineColourId, juce::Colour (0x66ffffff));
    setTextToShowWhenEmpty ("e.g. Delete bars 1 to 3", juce::Colour (0x66ffffff));
}

bool ChatInput::keyPressed (const juce::KeyPress& key)
{
    // Return is consumed even when onSubmit is empty, so the base editor doesn't handle it and
    // Shift+Return has to insert its own line break.
    if (key.getKeyCode() == juce::KeyPress::returnKey)
    {
        if (key.getModifiers().isShiftDown())
            insertTextAtCaret ("\n");
        else if (onSubmit)
            onSubmit();
        return true;
    }
    return juce::TextEditor::keyPressed (key);
}

// Replaces the base label's painting but keeps its colour ids, font and justification; the text
// stays on one line, without horizontal squeezing.
void BadgeLabel::paint (juce::Graphics& g)
{
    g.setColour (findColour (juce::Label::backgroundColourId));
    g.fillRoundedRectangle (getLocalBounds().toFloat(), 4.0f);
    g.setColour (findColour (juce::Label::textColourId));
    g.setFont (getFont());
    g.drawFittedText (getText(), getLocalBounds(), getJustificationType(), 1, 1.0f);
}
} // namespace cvt
