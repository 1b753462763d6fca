#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A single-line text field in one of two fixed colour sets, dark or light,
    in the kit's bold 12-pt face. */
class DarkTextEditor : public juce::TextEditor
{
public:
    enum Theme : int
    {
        dark = 0,
        light = 1
    };

    DarkTextEditor();
    ~DarkTextEditor() override;

    /** Switches to the theme's colours at once. */
    void setTheme (Theme theme);
    Theme getTheme() const { return theme; }

    /** Sets the seven colours of the current theme. */
    void setupColors();

private:
    Theme theme = dark;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DarkTextEditor)
};
