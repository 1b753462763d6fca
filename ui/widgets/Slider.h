#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace ui
{
/** A horizontal value slider in the gadget style: a filled track and a
    bevelled 16-px thumb. A press off the thumb centres it under the pointer;
    dragging keeps the grab point under the pointer. Message thread only. */
class Slider : public juce::Component
{
public:
    Slider();

    /** Called when the user moves the value, or setValue changes it. */
    std::function<void()> onValueChange;

    /** Stores the range (maximum raised to the minimum, interval to 0) and
        brings the value into it and onto the interval without notifying. */
    void setRange (double minimum, double maximum, double interval);

    /** Clamps and snaps the value; notifies when it changed, unless told not to. */
    void setValue (double value, juce::NotificationType notification);

    double getValue() const { return value; }
    double getMinimum() const { return minimum; }
    double getMaximum() const { return maximum; }
    double getInterval() const { return interval; }
    bool isPressed() const { return pressed; }

    /** The colour of the track fill and of the pressed thumb. */
    void setPressedColour (juce::Colour colour);

    /** The thumb's bounds and the track's, in local pixels. */
    juce::Rectangle<int> getThumbBounds() const;
    juce::Rectangle<int> getTrackBounds() const;

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void enablementChanged() override;
    void paint (juce::Graphics& g) override;

    static constexpr int thumbWidth = 16;

private:
    double snap (double v) const;
    /** Applies the value rule; true when the value changed. */
    bool applyValue (double v);
    double fraction() const;
    float travel() const;
    void dragTo (float px);

    juce::Colour outlineColour { 0xff111111 };
    juce::Colour shadowColour { 0x33000000 };
    juce::Colour thumbColour;
    juce::Colour trackColour;
    juce::Colour pressedColour;
    double minimum = 0.0;
    double maximum = 1.0;
    double interval = 0.0;
    double value = 0.0;
    bool pressed = false;
    float grabOffset = 0.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Slider)
};
} // namespace ui
