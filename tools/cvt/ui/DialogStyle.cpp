/*
 * Sets colours, fonts and texts on widgets the dialogs own; it keeps no state, so each function
 * can be called again at will.
 */
#include "tools/cvt/ui/DialogStyle.h"

#include "tools/cvt/ui/Constants.h"
#include "ui/gfx/FontStyle.h"

namespace cvt::dialogStyle
{
void styleContent (StandardWindow& content)
{
    content.setFormat (StandardWindow::Format::beveled);
    content.setBackgroundColour (Constants::kBackgroundColour);
    content.setCornerSize (5.0f);
}

void styleHeading (juce::Label& label, const juce::String& text)
{
    whiteLabel (label, text);
    label.setFont (gfx::getFontOfHeight (gfx::FontStyle::BodyBold, 16.0f));
}

void whiteLabel (juce::Label& label, const juce::String& text)
{
    label.setText (text, juce::dontSendNotification);
    label.setColour (juce::Label::textColourId, juce::Colours::white);
}

// JUCE gives the text colour to text inserted afterwards, so style an editor before filling it.
void styleEditor (juce::TextEditor& editor)
{
    editor.setColour (juce::TextEditor::backgroundColourId, Constants::kEditorColour);
    editor.setColour (juce::TextEditor::textColourId, juce::Colours::white);
    // The caret is a child component that looks its colour up through the editor.
    editor.setColour (juce::CaretComponent::caretColourId, juce::Colours::white);
    editor.setColour (juce::TextEditor::outlineColourId, juce::Colour (0x4cffffff));
}

void styleMessageLine (juce::Label& line)
{
    line.setColour (juce::Label::textColourId, juce::Colours::white);
    line.setJustificationType (juce::Justification::topLeft);
    line.setMinimumHorizontalScale (1.0f);
}

// Text and colour change together, so an error's colour does not carry over to the next message.
void showMessage (juce::Label& line, const juce::String& text, juce::Colour colour)
{
    line.setText (text, juce::dontSendNotification);
    line.setColour (juce::Label::textColourId, colour);
}
} // namespace cvt::dialogStyle
