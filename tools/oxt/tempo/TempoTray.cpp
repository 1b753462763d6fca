/*
 * Lays out the header and the tempo lane side by side, joins the lane to its tool and can cover
 * both with a loading overlay. The lane holds a plain pointer to the tool, set in the constructor
 * and cleared in the destructor. The overlay is made on first show and then kept, only hidden.
 */
#include "tools/oxt/tempo/TempoTray.h"

#include "ui/gfx/FontStyle.h"

namespace oxt
{
TempoCurveLoadingOverlay::TempoCurveLoadingOverlay()
{
    // Takes the clicks itself, so the mouse cannot reach the lane below while it shows.
    setInterceptsMouseClicks (true, true);
    setOpaque (false);
}

void TempoCurveLoadingOverlay::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour::fromRGBA (40, 100, 180, 120));
    g.setColour (juce::Colours::white.withAlpha (0.95f));
    gfx::setFont (g, gfx::FontStyle::ProseBold);
    g.drawText ("Loading tempo...", getLocalBounds(), juce::Justification::centred, true);
}

//==============================================================================
TempoTray::TempoTray (Curve2 curve, LaneContext context, TempoRoles tools, OxtTempoState& stateToUse, PlayLineSource playLine)
    : state (stateToUse), header (stateToUse), lane (std::move (curve), stateToUse, std::move (context)),
      tool (lane, tools, std::move (playLine))
{
    addAndMakeVisible (header);
    addAndMakeVisible (lane);
    lane.setTool (&tool);
    tool.connectToCanvas (lane);
    tool.setActiveTool (Draw);
}

TempoTray::~TempoTray()
{
    // tool is declared after lane and so destroyed before it; without this the lane would be left
    // with dangling pointers.
    lane.setTool (nullptr);
    lane.setHintsPainter (nullptr);
}

void TempoTray::resized()
{
    header.setBounds (0, 0, 100, getHeight());
    lane.setBounds (100, 0, getWidth() - 100, getHeight());
    // A hidden overlay is skipped; it gets its bounds when next shown.
    if (overlay != nullptr && overlay->isVisible())
    {
        overlay->setBounds (getLocalBounds());
        overlay->toFront (false);
    }
}

void TempoTray::setCurveLoadingOverlayVisible (bool visible)
{
    if (! visible)
    {
        if (overlay != nullptr)
            overlay->setVisible (false);
        return;
    }
    if (overlay == nullptr)
    {
        overlay = std::make_unique<TempoCurveLoadingOverlay>();
        addChildComponent (*overlay);
    }
    overlay->setBounds (getLocalBounds());
    overlay->setVisible (true);
    overlay->toFront (false);
}
} // namespace oxt
