#pragma once

#include "engine/product/ToolShell.h"
#include "tools/vnk/window/VnkActions.h"
#include "tools/vnk/model/State.h"
#include "tools/vnk/window/VnkGadget.h"

namespace vnk
{
/** The Vinsker Parts Creator tool: lists the score's instruments and makes
    one part score (or PDF) per selected part, one host request at a time,
    from a part template. Message thread. */
class Vinsker : public ToolShell<State, VnkGadget>
{
public:
    static constexpr ToolFacts facts { .code = "VNK",
                                       .internalName = "Vinsker",
                                       .displayName = "Vinsker Parts Creator",
                                       .cover = "images/vnk-cover.png" };

    Vinsker();
    ~Vinsker() override;

    const ToolFacts& getFacts() const override { return facts; }

    /** The folder of the factory part template, in the preferences folder. */
    const text::KeptFile& getTemplatesFolder() const { return templatesFolder; }

    /** Asks for the part list and, without waiting, shows a new window;
        the summons is not read. */
    void onOpenInterface (const Summons& summons) override;

    void createAndShowGadget();
    /** Writes "Vinsker.xml" and releases the window. */
    void closeGadget() { closeWindow(); }

    void loadScoreStateFromData (const juce::var& reply);
    void createParts();
    void makePdfs();
    void createPdfFullScore();
    void partsProcedureStart();
    void partsProcedureRun();
    void partsProcedureFinish();
    void partsProcedureCancel();

    ScoreState getScoreState() const { return scoreState; }
    VnkGadget* getGadget() const { return getWindow(); }
    bool isCancelled() const { return cancelled; }

private:
    void advance (const juce::var& reply);

    ScoreState scoreState;
    NamedAction fetchPartList = actionFetchPartList();
    NamedAction createPartsAction = actionCreateParts();
    NamedAction createPdfFullScoreAction = actionCreatePdfFullScore();
    bool cancelled = false;
    text::KeptFile templatesFolder;
};
} // namespace vnk
