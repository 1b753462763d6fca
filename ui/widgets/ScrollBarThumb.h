#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace ui
{
/** The scroll bar's thumb: a rounded grey body with three grip lines. The
    bar hears its presses and drags. */
class ScrollBarThumb : public juce::Component
{
public:
    bool vertical = true;
    int hovered = 0;

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override {}
    void paint (juce::Graphics& g) override;
};
} // namespace ui
