/*
 * Builds the tool's window from a head with three weight knobs and a body with the logo and main
 * button. The knobs are bound to properties of the shared state tree, and a click on the button
 * goes to the owner, which runs the cycle. Moving the window stores its screen corner in that same
 * tree, so the position outlives the window.
 */
#include "tools/tb/window/TbGadget.h"

#include "ui/gfx/FittingText.h"
#include "ui/gfx/FontStyle.h"
#include "ui/gfx/Images.h"

namespace tb
{
namespace
{
    juce::Image loadLogo()
    {
        return Images::fromResource ("images/tb-logo.png");
    }
} // namespace

TbGadgetHead::TbGadgetHead (IGadget& owningFrame, TbState s) : GadgetHead (owningFrame), frame (owningFrame), state (s)
{
    // The knob labelled THIRD is bound to the closest-jump weight.
    thirdKnob.attachValueTreeProperty (state.getTree(), ids::jumpToClosestWeight);
    fifthKnob.attachValueTreeProperty (state.getTree(), ids::jumpToFifthWeight);
    octaveKnob.attachValueTreeProperty (state.getTree(), ids::jumpToOctaveWeight);
    addAndMakeVisible (thirdKnob);
    addAndMakeVisible (fifthKnob);
    addAndMakeVisible (octaveKnob);
}

void TbGadgetHead::resized()
{
    // The knobs stand 45 pixels apart: 35 wide with a gap of 10.
    thirdKnob.setBounds (8, 10, 35, 35);
    fifthKnob.setBounds (53, 10, 35, 35);
    octaveKnob.setBounds (98, 10, 35, 35);
}

void TbGadgetHead::postPaint (juce::Graphics& g)
{
    const juce::DropShadow shadow (frame.getColour().darker (0.8f), 10, { 5, 5 });
    for (auto* knob : { &thirdKnob, &fifthKnob, &octaveKnob })
        shadow.drawForPath (g, knob->getPathForShadow());

    const auto captionFont = gfx::getFontOfHeight (gfx::FontStyle::Caption, 12.0f);
    g.setColour (juce::Colour (0xfffff4c5));
    const std::pair<GadgetKnob*, const char*> labels[] = { { &thirdKnob, "THIRD" }, { &fifthKnob, "FIFTH" }, { &octaveKnob, "OCTAVE" } };
    // Captions start at the knob's lower edge, 10 + 35 = 45, and end at 65, inside the head's
    // height of 70.
    for (const auto& [knob, text] : labels)
        gfx::drawFittingText (g, text, juce::Rectangle<int> (knob->getX(), knob->getY() + thirdKnob.getHeight(), thirdKnob.getWidth(), 20).toFloat(),
                              juce::Justification::centred, captionFont);
}

TbGadgetBody::TbGadgetBody (IGadget& owningFrame, ITembrel& o) : GadgetBody (owningFrame), owner (o), logo (loadLogo())
{
    mainButton.setBgGradient (owningFrame.getGradient());
    mainButton.onClick = [this]
    { owner.fetchAndWrite(); };
    addAndMakeVisible (mainButton);
}

void TbGadgetBody::resized()
{
    mainButton.setBounds (40, 58, 200, 206);
}

void TbGadgetBody::paintOverlays (juce::Graphics& g)
{
    g.setColour (juce::Colours::black);
    // Without a loaded image the logo is left out and the rest still paints.
    if (logo.isValid())
        g.drawImageAt (logo, 13, 19);
}

// Head and body receive this window while it is still being constructed, and the body's
// constructor already calls getGradient on it. That call must not depend on the member state,
// which is initialised after body.
TbGadget::TbGadget (ITembrel& o, TbState s) : owner (o), head (*this, s), body (*this, o), state (s)
{
    setHead (&head);
    setBody (&body);
    addDragger (&body);
}

TbGadget::~TbGadget() = default;

void TbGadget::resized()
{
    Gadget::resized();
}

void TbGadget::moved()
{
    // The tool reopens the window where it was last left.
    state.setPosition ({ getScreenX(), getScreenY() });
}
} // namespace tb
