#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** The large round action button of a gadget: a coloured disc between a
    socket picture and a trim picture; the face rises under the mouse and
    sinks while pressed. Only the disc of radius 60 around (60, 60) takes
    presses. */
class GadgetMainButton : public juce::Component
{
public:
    GadgetMainButton();

    /** Called at once on every press. */
    std::function<void()> onClick;

    /** The fill of the disc. */
    void setBgGradient (juce::ColourGradient gradient);

    void paint (juce::Graphics& g) override;
    bool hitTest (int x, int y) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;

private:
    enum State
    {
        normal = 0,
        hover = 1,
        down = 2
    };

    juce::Image backImage;
    juce::Image frontImage;
    juce::ColourGradient background;
    int state = normal;
    bool hovered = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GadgetMainButton)
};
