#pragma once

#include "tools/oxt/iface/OxtRoles.h"
#include "tools/oxt/lanes/Lane.h"
#include "tools/oxt/lanes/ToolCanvas.h"
#include "tools/oxt/window/HitPointLabelsContainer.h"
#include "tools/oxt/window/PlayFromBtnElem.h"
#include "tools/oxt/window/RulerMsg.h"
#include "tools/oxt/window/RulerTool.h"

#include <memory>

namespace oxt
{
class IOxtScore;
class IOxtTransport;
class IOxtHostActions;
class Transport;
} // namespace oxt

namespace oxt::ruler
{
/** The 40-pixel time axis over the key editor's lanes: bars and their
    numbers above, the active region's band with beat ticks, the play-from
    button and the hit-point labels below. Zoom drags leave it as RulerMsgs.
    Message thread only. */
class Ruler : public Lane,
              public ToolCanvas,
              public RulerMsgSender,
              public HitPointLabelsContainer
{
public:
    static constexpr int stripeY = 20;

    Ruler (Transport& transport, LaneContext context, OxtRoles<IOxtScore, IOxtTransport, IOxtHostActions> tool);
    ~Ruler() override;

    /** (x of the region's start, 20, its width, 20). */
    juce::Rectangle<float> getRangerViewBounds() const;
    void drawRanger (juce::Graphics& g);

    void beforePaint (juce::Graphics& g) override;

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseMove (const juce::MouseEvent& e) override;
    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void modifierKeysChanged (const juce::ModifierKeys&) override;
    void resized() override {}

    /** What a press at the point hits: the play-from button first, then the
        topmost label, then the stripe. */
    RulerHitTarget findHitTarget (juce::Point<float> point) const;

    Transport& getTransport() { return transport; }
    PlayFromBtnElem& getPlayFromButton() { return playFromButton; }
    RulerTool& getRulerTool() { return *rulerTool; }

private:
    Transport& transport;
    OxtRoles<IOxtScore, IOxtTransport, IOxtHostActions> tool;
    PlayFromBtnElem playFromButton;
    std::unique_ptr<RulerTool> rulerTool;
    RulerTool* pressTool = nullptr;
    RulerTool* hoverTool = nullptr;
};
} // namespace oxt::ruler
