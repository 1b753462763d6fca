#pragma once

#include "engine/product/ToolShell.h"
#include "tools/tb/TbActions.h"
#include "tools/tb/line/TbLine.h"
#include "tools/tb/model/Score.h"
#include "tools/tb/model/TbState.h"
#include "tools/tb/window/ITembrel.h"
#include "tools/tb/window/TbGadget.h"

#include <memory>

namespace tb
{
/** The Tembrel tool: a walking bass line, generated from the chord symbols
    of the top selected staff, written back into that staff. Each press of
    the window's main button runs "fetch", the generator and "write".
    Message thread only. */
class Tembrel : public ITembrel,
                public ToolShell<TbState, TbGadget>
{
public:
    static constexpr ToolFacts facts { .code = "TB",
                                       .internalName = "Tembrel",
                                       .displayName = "Tembrel",
                                       .cover = "images/tb-cover.png" };

    Tembrel();
    ~Tembrel() override;

    void fetchAndWrite() override;
    void closeGadget() override;

    const ToolFacts& getFacts() const override { return facts; }
    void onOpenInterface (const Summons& summons) override;

    /** Builds the window unless it is open, at the saved place or centred. */
    void showGadget();
    /** Generates the top staff of the loaded passage and sends "write"; with
        no staff, or a line past its limit, alerts instead. The reply is not
        read: the model holds it. */
    void write (juce::var reply);

    TbGadget* getGadget() const { return getWindow(); }
    Score getScore() const { return score; }

    static constexpr const char* stateFileName = "state.xml";

private:
    void alert (const juce::String& message);

    Score score;
    int lowPitch = 0, highPitch = 0;
    std::unique_ptr<TbLine> line;
    NamedAction fetchAction = tbActionFetch();
    TbActionWrite writeAction;
};
} // namespace tb
