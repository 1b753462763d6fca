#pragma once

#include "ui/gadget/IGadget.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** The body card of a gadget: a dark bevel strip on top, then the front area
    filled with the frame's gradient (or a picture) with rounded bottom
    corners and a highlight line. */
class GadgetBody : public juce::Component
{
public:
    explicit GadgetBody (IGadget& gadget);

    /** Shows the picture in the front area in place of the gradient; null goes
        back to the gradient. The picture is not owned. */
    void setBackgroundImage (juce::Image* image);

    /** The local bounds less the 6-px bevel on top. */
    juce::Rectangle<float> getFrontBounds() const;

    /** The front bounds less 10 px on every side: where controls go. */
    juce::Rectangle<float> getClientArea() const;

    /** Called at the end of every paint, after paintOverlays. */
    std::function<void (juce::Graphics&)> onPaintOverlays;

    /** Subclasses draw over the body here, at the end of every paint. */
    virtual void paintOverlays (juce::Graphics&) {}

    void paint (juce::Graphics& g) override;
    void resized() override {}

private:
    juce::Image* backgroundImage = nullptr;
    IGadget& gadget;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GadgetBody)
};
