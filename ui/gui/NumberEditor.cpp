/*
 * Steps a number held as text when the up or down arrow is pressed. The configure methods choose
 * the mode, its bounds and the characters that may be typed; keyPressed reads the text, steps it
 * and writes it back, so the text is the only store of the value.
 */
#include "ui/gui/NumberEditor.h"

#include "ui/gfx/Conversions.h"

namespace gui
{
namespace
{
    const juce::String digits ("0123456789");
    const juce::String signedDecimal ("0123456789.+-");
} // namespace

NumberEditor::NumberEditor()
    : juce::TextEditor (juce::String(), 0)
{
    setInputRestrictions (3, digits);
}

NumberEditor::~NumberEditor() = default;

void NumberEditor::configureIntegerMode (int minimum, int maximum)
{
    mode = integerMode;
    integerMinimum = minimum;
    integerMaximum = maximum;
    formatter = nullptr;
    setInputRestrictions (3, digits);
}

void NumberEditor::configureSemitoneMode (float minimum, float maximum, float step_, std::function<juce::String (float)> formatter_)
{
    mode = semitoneMode;
    semitoneMinimum = minimum;
    semitoneMaximum = maximum;
    step = step_;
    formatter = std::move (formatter_);
    setInputRestrictions (6, signedDecimal);
}

bool NumberEditor::keyPressed (const juce::KeyPress& key)
{
    const bool up = key == juce::KeyPress::upKey;
    const bool down = key == juce::KeyPress::downKey;

    if (mode == integerMode)
    {
        // Only the arrow's own direction clamps: a value typed past the
        // other bound steps back towards the range one at a time.
        if (up || down)
        {
            const int n = gfx::stringToInt (getText());
            // With bounds 0 and 127, a typed 200 becomes 127 on up but 199 on down.
            const int next = up ? (n >= integerMaximum ? integerMaximum : n + 1)
                                : (n <= integerMinimum ? integerMinimum : n - 1);
            setText (juce::String (next), true);
        }
        return juce::TextEditor::keyPressed (key);
    }

    // Without a formatter the arrows are left to the base editor.
    if (mode == semitoneMode && formatter && (up || down))
    {
        float v = gfx::stringToDouble (getText());
        v = up ? v + step : v - step;
        // With bounds of -2 and 2 and a step of 0.01, 1.995 goes up to 2.005 and is held at 2.
        const float result = v < semitoneMinimum ? semitoneMinimum : juce::jmin (v, semitoneMaximum);
        // Passing true lets the editor's listeners hear the step as they hear typing.
        setText (formatter (result), true);
        return true;
    }

    return juce::TextEditor::keyPressed (key);
}
} // namespace gui
