#pragma once

#include "ui/gadget/IGadget.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

/** The head strip on top of a gadget: the frame's gradient (or a flat colour,
    or a picture) with rounded top corners and a black outline. */
class GadgetHead : public juce::Component
{
public:
    explicit GadgetHead (IGadget& gadget);

    /** Paints the head flat in the colour; an empty optional goes back to the
        frame's gradient. */
    void setColor (std::optional<juce::Colour> colour);

    /** Stretches the picture over the head in place of any colour; null goes
        back to the colour. The picture is not owned. */
    void setBackgroundImage (juce::Image* image);

    /** Subclasses draw over the head here, at the end of every paint. */
    virtual void postPaint (juce::Graphics&) {}

    void paint (juce::Graphics& g) override;

private:
    IGadget& gadget;
    std::optional<juce::Colour> colourOverride;
    juce::Image* backgroundImage = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GadgetHead)
};
