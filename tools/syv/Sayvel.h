#pragma once

#include "engine/product/ToolShell.h"
#include "lang/Limit.h"
#include "lang/Outcome.h"
#include "tools/syv/SyvActions.h"
#include "tools/syv/model/State.h"
#include "tools/syv/window/SyvGadget.h"

#include <optional>

namespace syv
{
/** The Sayvel tool: custom maqam key signatures written per staff. "Apply"
    asks the host about the target staves ("preApply"), lays the signature
    out for each staff's clef and transposition and sends the result
    ("apply"). Message thread only. */
class Sayvel : public ToolShell<State, SyvGadget>
{
public:
    static constexpr ToolFacts facts { .code = "SYV",
                                       .internalName = "Sayvel",
                                       .displayName = "Sayvel",
                                       .cover = "images/syv-cover.png" };
    static constexpr const char* stateFileName = "Sayvel.xml";

    /** The most staves a "preApply" reply may list. Each staff that takes
        the signature gets a layout of its own, some thirty times the bytes
        of its line in the reply; a score has a few hundred staves at most. */
    static constexpr lang::Limit<int> maxStaves { "maxSignatureStaves", 4096 };

    Sayvel();
    ~Sayvel() override;

    const ToolFacts& getFacts() const override { return facts; }
    void onOpenInterface (const Summons& summons) override;

    /** The tag text in effect at the selection replaces the editor's
        signature and heights; an empty or unreadable payload changes nothing. */
    void loadSignatureFromPayload (const juce::String& payload);
    /** The signature and heights a summons' payload carries (the score's
        tag text, one JSON object); none when it is empty or no object. */
    static std::optional<SignatureLayout> readPayload (const juce::String& payload);
    /** A new window on the state replaces any open one, at the saved place. */
    void createAndShowGadget();
    /** Saves the state file and deletes the window; the only place the
        state is saved. Nothing happens without a window. */
    void closeGadget() { closeWindow(); }
    /** Sends "preApply" for the state's target; its reply goes to handlePreApply. */
    void apply();
    /** Lays out the signature for every staff that takes one and sends "apply". */
    void handlePreApply (const juce::var& reply);
    /** The "apply" argument for the host's "preApply" reply: every staff it
        lists with a key signature or tuning, given the editor's signature
        of `toolState` (transposed for a transposing staff) laid out for its
        clef, and the tag of the signature as built; void when the reply is
        no object with a "staffList" array. A list of more than maxStaves
        is refused, naming the limit, before any layout is made. */
    static lang::Outcome<juce::var> applyArgFor (const juce::var& reply, State toolState);

    SyvGadget* getGadget() const { return getWindow(); }

private:
    NamedAction preApplyAction = actionPreApply();
    NamedAction applyAction = actionApply();
};
} // namespace syv
