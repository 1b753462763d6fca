#pragma once

#include "tools/kr/window/IKrActionSender.h"
#include "tools/kr/window/KrLayoutScriptEditor.h"
#include "ui/gadget/Gadget2.h"
#include "ui/gadget/GadgetButton.h"

namespace kr
{
/** Kelvra's window: the layout script editor over an "Apply" button. Both
    hand the editor's text to the tool. Message thread. */
class KrGadget : public Gadget2
{
public:
    KrGadget (KrState state, IKrActionSender& sender);

    void paintOverlays (juce::Graphics& g) override;
    void afterResized() override;

    KrLayoutScriptEditor& getEditor() { return editor; }
    GadgetButton& getApplyButton() { return applyButton; }

private:
    KrState state;
    IKrActionSender& sender;
    KrLayoutScriptEditor editor;
    GadgetButton applyButton;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KrGadget)
};
} // namespace kr
