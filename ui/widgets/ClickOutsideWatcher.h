#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** Tells its owner when the mouse is pressed anywhere in the application
    outside a given component, in any of its windows. Message thread only. */
class ClickOutsideWatcher : private juce::MouseListener
{
public:
    ClickOutsideWatcher() = default;
    ~ClickOutsideWatcher() override;

    /** Called for a press outside the target while it is showing. */
    std::function<void()> onClickOutside;

    /** Watches presses around the target from now on; null stops watching. */
    void setTarget (juce::Component* target);
    juce::Component* getTarget() const { return target; }

private:
    void mouseDown (const juce::MouseEvent& e) override;

    juce::Component* target = nullptr;

    JUCE_DECLARE_NON_COPYABLE (ClickOutsideWatcher)
};
