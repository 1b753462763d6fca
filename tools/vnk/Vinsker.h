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
    static constexpr const char* productCode = "VNK";

    Vinsker();
    ~Vinsker() override;

    juce::String getCode() const override { return productCode; }
    juce::String getInternalName() const override { return "Vinsker"; }
    juce::String getDisplayName() const override { return "Vinsker Parts Creator"; }
    shared::ProductMetadata::ImageData getCoverImageData() const override;

    /** Asks for the part list and, without waiting, shows a new window;
        both arguments are ignored. */
    void onOpenInterface (bool firstOpen, juce::String payload) override;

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
    ActionFetchPartList fetchPartList;
    ActionCreateParts createPartsAction;
    ActionCreatePdfFullScore createPdfFullScoreAction;
    bool cancelled = false;
};
} // namespace vnk
