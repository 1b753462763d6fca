#pragma once

#include "ui/gadget/StandardWindow.h"

#include <juce_gui_basics/juce_gui_basics.h>

// The look the assistant's two dialogs share.
namespace cvt::dialogStyle
{
/** The dialog's content: beveled, in the assistant's background, corners of 5. */
void styleContent (StandardWindow& content);

/** The bold 16-point heading in white. */
void styleHeading (juce::Label& label, const juce::String& text);

void whiteLabel (juce::Label& label, const juce::String& text);

/** The dark editor: background 0xff1b1f27, white text and caret, a faint white outline. */
void styleEditor (juce::TextEditor& editor);

/** The message line: white until a message colours it, top-left, never squeezed. */
void styleMessageLine (juce::Label& line);

/** Shows a message in the line, in its colour. */
void showMessage (juce::Label& line, const juce::String& text, juce::Colour colour);
} // namespace cvt::dialogStyle
