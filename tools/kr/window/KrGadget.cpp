/*
 * Builds the script window and routes both ways of applying, Return in the editor and the button,
 * through one lambda that reads the editor's text at that moment.
 */
#include "tools/kr/window/KrGadget.h"

namespace kr
{
KrGadget::KrGadget (KrState s, IKrActionSender& actionSender)
    : Gadget2 (GadgetState (s.getTree())), state (s), sender (actionSender), editor (s)
{
    setBodyWidth (440);
    setBodyHeight (200);
    setHeadVisible (false);
    setGradient (juce::Colour (0xfff5d362), juce::Colour (0xffff8d46));
    setOverlayColor (juce::Colour (0xff111111));

    const auto apply = [this]
    { sender.applyLayoutScript (editor.getText()); };
    editor.onApply = apply;
    applyButton.text = "Apply";
    applyButton.onClick = apply;

    addAndMakeVisible (editor);
    addAndMakeVisible (applyButton);
    afterResized();
}

void KrGadget::paintOverlays (juce::Graphics& g)
{
    g.setColour (getOverlayColor());
    paintOverlayTitle (g, "KELVRA 2");
}

void KrGadget::afterResized()
{
    const auto area = getBodyClientArea();
    const int x = (int) area.getX();
    const int y = (int) area.getY();
    const int w = (int) area.getWidth();
    const int h = (int) area.getHeight();
    // The 90 is 50 left free above the editor plus 40 for the button: a client area 200 high gives
    // an editor of 110, and the button ends flush with the area's bottom.
    editor.setBounds (x, y + 50, w, h - 90);
    applyButton.setBounds (x, editor.getBottom(), editor.getWidth(), 40);
}
} // namespace kr
