#pragma once

#include "ui/gadget/IGadget.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** The small close tab of a gadget: a cross on a tab with rounded top
    corners, lighter under the mouse, the cross sinking while pressed. */
class GadgetCloseButton : public juce::Component
{
public:
    explicit GadgetCloseButton (IGadget& gadget);

    /** Called on every release after a press, wherever the mouse is released. */
    std::function<void()> onClick;

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics& g) override;

private:
    bool pressed = false;
    bool hovered = false;
    juce::Image cross;
    IGadget& gadget;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GadgetCloseButton)
};
