#pragma once

#include "engine/product/ToolShell.h"
#include "tools/mvel/MvActionApply.h"
#include "tools/mvel/window/IMorvel.h"
#include "tools/mvel/window/MvGadget.h"

namespace mvel
{
/** The Morvel tool: holds the choice of a destination key or interval and
    sends "Apply" for the host plug-in to transpose the passage, set a key
    signature or play. Its state lives in "state.xml". Message thread. */
class Morvel : public IMorvel,
               public ToolShell<MvState, MvGadget>
{
public:
    static constexpr ToolFacts facts { .code = "MV",
                                       .internalName = "Morvel",
                                       .displayName = "Morvel" };

    Morvel();
    ~Morvel() override;

    const ToolFacts& getFacts() const override { return facts; }

    /** Takes the passage's key from the payload (a trailing comma is
        accepted), so the knob starts on it. */
    void onOpenInterface (const Summons& summons) override;

    /** "Apply" with TransposeMusic; the argument is not used. */
    void apply (bool) override;
    /** "Apply" with InsertSignature. */
    void insertSignature() override;
    /** "Apply" with Play. */
    void play() override;

    /** Shows the window, unless it is open (it then stays where it is):
        at the saved x and y when both are present, else centred. */
    void showGadget();
    MvGadget* getGadget() const { return getWindow(); }

    /** Sends "Apply" for the sub-action with the reply going to applyHandleReply. */
    void sendApply (MvActionApply::SubAction sub);

    /** Takes the source key the host reports; anything but an object (no
        passage selected) changes nothing. */
    void applyHandleReply (const juce::var& reply);

private:
    MvActionApply action;
};
} // namespace mvel
