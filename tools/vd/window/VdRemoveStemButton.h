#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace vd
{
/** The small "x" of a stem row: normal, hovered or pressed; a release
    after a press clicks, wherever it happens. Message thread. */
class VdRemoveStemButton : public juce::Component
{
public:
    enum class Look
    {
        normal,
        hovered,
        pressed
    };

    std::function<void()> onClick;

    void paint (juce::Graphics& g) override;
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;

private:
    void setLook (Look next);

    Look look = Look::normal;
};
} // namespace vd
