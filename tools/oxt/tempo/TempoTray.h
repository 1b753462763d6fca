#pragma once

#include "tools/oxt/tempo/TempoHeader.h"
#include "tools/oxt/tempo/TempoTool.h"

namespace oxt
{
/** Covers the tray while the tool waits for the host's tempo curve. */
class TempoCurveLoadingOverlay : public juce::Component
{
public:
    TempoCurveLoadingOverlay();
    void paint (juce::Graphics& g) override;
};

/** The strip above the tracks where the score's tempo is seen and edited:
    the header column and the tempo lane with its tool. The key editor
    places and sizes it. */
class TempoTray : public juce::Component
{
public:
    TempoTray (Curve2 curve, LaneContext context, TempoRoles tools, OxtTempoState& state, PlayLineSource playLine = {});
    ~TempoTray() override;

    void resized() override;

    /** Shows (creating it on first use) or hides the loading overlay. */
    void setCurveLoadingOverlayVisible (bool visible);
    TempoCurveLoadingOverlay* getLoadingOverlay() const { return overlay.get(); }

    TempoHeader& getHeader() { return header; }
    TempoLane& getLane() { return lane; }
    TempoTool& getTool() { return tool; }

private:
    OxtTempoState& state;
    TempoHeader header;
    TempoLane lane;
    TempoTool tool;
    std::unique_ptr<TempoCurveLoadingOverlay> overlay;
};
} // namespace oxt
