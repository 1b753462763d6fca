#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace gui
{
/** A small numeric field. In integer mode it takes up to three digits and
    the arrow keys step the value by one within its bounds (0 to 127 at
    first); in semitone mode it takes a signed decimal, and the arrows step
    it by a fixed amount, written back through the formatter. Colours come
    from the look and feel. Message thread only. */
class NumberEditor : public juce::TextEditor
{
public:
    enum Mode : int
    {
        integerMode = 0,
        semitoneMode = 1
    };

    NumberEditor();
    ~NumberEditor() override;

    /** Whole numbers of up to three digits, between the bounds. */
    void configureIntegerMode (int minimum, int maximum);

    /** Signed decimals of up to six characters, stepped by step and written
        by the formatter, between the bounds. */
    void configureSemitoneMode (float minimum, float maximum, float step, std::function<juce::String (float)> formatter);

    int getMode() const { return mode; }

    bool keyPressed (const juce::KeyPress& key) override;

private:
    int integerMaximum = 127;
    int integerMinimum = 0;
    int mode = integerMode;
    float semitoneMinimum = -2.0f;
    float semitoneMaximum = 2.0f;
    float step = 0.01f;
    std::function<juce::String (float)> formatter;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NumberEditor)
};
} // namespace gui
