#pragma once

#include "tools/tb/model/TbState.h"
#include "tools/tb/window/ITembrel.h"
#include "ui/gadget/Gadget.h"
#include "ui/gadget/GadgetKnob.h"
#include "ui/gadget/GadgetMainButton.h"

namespace tb
{
/** The head: three knobs weighting the generator's jump sizes. */
class TbGadgetHead : public GadgetHead
{
public:
    TbGadgetHead (IGadget& owningFrame, TbState state);

    void resized() override;
    /** Knob shadows and labels, beneath the knobs. */
    void postPaint (juce::Graphics& g) override;

    GadgetKnob thirdKnob, fifthKnob, octaveKnob;

private:
    IGadget& frame;
    TbState state;
};

/** The body: the logo and the main button that runs one cycle. */
class TbGadgetBody : public GadgetBody
{
public:
    TbGadgetBody (IGadget& owningFrame, ITembrel& owner);

    void resized() override;
    void paintOverlays (juce::Graphics& g) override;

    GadgetMainButton mainButton;

private:
    ITembrel& owner;
    juce::Image logo;
};

/** Tembrel's floating window on the older gadget frame. It writes its
    screen position into the state on every move. Message thread. */
class TbGadget : public Gadget
{
public:
    TbGadget (ITembrel& owner, TbState state);
    ~TbGadget() override;

    juce::Colour getColour() override { return juce::Colour (0xff137745); }
    juce::Colour getGradientEndColour() override { return juce::Colour (0xff006837); }
    int getHeadHeight() override { return 70; }

    void resized() override;
    void moved() override;

    TbGadgetHead& getHead() { return head; }
    TbGadgetBody& getBody() { return body; }

private:
    ITembrel& owner;
    TbGadgetHead head;
    TbGadgetBody body;
    TbState state;
};
} // namespace tb
