#pragma once

#include "tools/mvel/window/MvIntervalTypeWidget.h"
#include "tools/mvel/window/MvKnob.h"
#include "ui/gadget/Gadget.h"
#include "ui/gui/BoundProperty.h"

namespace mvel
{
/** The "Key Sig" box: on when transposeWrittenSignatures is true; a press
    flips it. */
class MvBtnTransposeWrittenSignatures : public juce::Component
{
public:
    explicit MvBtnTransposeWrittenSignatures (MvState state);

    void paint (juce::Graphics& g) override;
    void mouseDown (const juce::MouseEvent&) override;

private:
    MvState state;
    gui::BoundProperty<juce::var> on; // the state's transposeWrittenSignatures, as the box shows it
};

/** The body of Morvel's window: the knob, the toggles, the quality buttons
    and the three buttons that send "Apply". */
class MvGadgetBody : public GadgetBody
{
public:
    MvGadgetBody (IGadget& frame, IMorvel& tool, MvState state);

    void resized() override;
    void paintOverlays (juce::Graphics& g) override;

    MvKnob knob;
    GadgetButton minor, byInterval, play, setSignature, transpose, autoPlay;
    MvIntervalTypeWidget intervalTypes;
    MvBtnTransposeWrittenSignatures keySig;

private:
    IMorvel& tool;
    MvState state;
    juce::ValueTree tree;
    juce::Image logo;
    gui::BoundProperty<juce::var> transposingMode; // the state's, which decides whether "m" is active
};

/** Morvel's window on the older frame, without a head; it writes its screen
    position to the state as it moves. */
class MvGadget : public Gadget
{
public:
    MvGadget (IMorvel& tool, MvState state);
    ~MvGadget() override;

    juce::Colour getColour() override { return juce::Colour (0xfff7931e); }
    juce::Colour getGradientEndColour() override { return juce::Colour (0xfff15a24); }
    int getBodyWidth() override { return 240; }
    int getBodyHeight() override { return 296; }

    void moved() override;

    MvGadgetBody& getBody() { return *body; }

private:
    MvState state;
    std::unique_ptr<MvGadgetBody> body;
};
} // namespace mvel
