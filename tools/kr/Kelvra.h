#pragma once

#include "engine/product/ToolShell.h"
#include "tools/kr/model/KrState.h"
#include "tools/kr/window/IKrActionSender.h"
#include "tools/kr/window/KrGadget.h"

namespace kr
{
/** The Kelvra tool: shows the score's pages as a layout script and lays the
    score out from an edited one. Keeps its state in memory only. Message
    thread. */
class Kelvra : public ToolShell<KrState, KrGadget>,
               public IKrActionSender
{
public:
    static constexpr ToolFacts facts { .code = "KR",
                                       .internalName = "Kelvra",
                                       .displayName = "Kelvra" };

    Kelvra();
    ~Kelvra() override;

    const ToolFacts& getFacts() const override { return facts; }

    /** Asks the host for the pages; the summons is not read. */
    void onOpenInterface (const Summons& summons) override;

    /** Sends "init"; its reply loads the pages, rewrites the script and
        opens a new window. */
    void init();

    /** Loads a page description; anything but an object with a non-zero
        pageCount keeps the pages held. */
    void loadStateFromVar (const juce::var& reply);

    /** The script of the pages held. */
    juce::String buildLayoutScriptFromState();

    /** Builds and shows a new window, replacing the one shown. */
    void createAndShowGadget();

    /** Sends the pages of the script; a script with an unreadable entry
        sends nothing and shows the entry's message in an alert. */
    void applyLayoutScript (juce::String script) override;

    KrGadget* getGadget() const { return getWindow(); }
};
} // namespace kr
