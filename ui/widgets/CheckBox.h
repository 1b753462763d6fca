#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace ui
{
/** A three-state check box: a tick, an empty box or a dash. The owner
    decides every change: a press only asks for the next state through
    onStateChange. Message thread only. */
class CheckBox : public juce::Component
{
public:
    enum State : int
    {
        checked = 0,
        unchecked = 1,
        mixed = 2
    };

    /** Asked for unchecked when checked, for checked otherwise. */
    std::function<void (State)> onStateChange;

    /** Stores the state; no callback; shown at the next repaint. */
    void setState (State newState) { state = newState; }
    State getState() const { return state; }

    juce::Colour markColour { 0xff111111 };

    /** Does what a press does. */
    void simulateClick();

    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics& g) override;

private:
    State state = unchecked;
};
} // namespace ui
