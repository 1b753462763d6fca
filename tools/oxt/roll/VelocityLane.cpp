/*
 * Joins the velocity lane and its tool into one component, wraps it in a shell that starts hidden,
 * and lets a tab show or hide the lanes by sending hub messages.
 */
#include "tools/oxt/roll/VelocityLane.h"

#include "tools/oxt/iface/IOxtHostActions.h"
#include "tools/oxt/iface/IOxtScore.h"
#include "ui/gfx/FontStyle.h"

namespace oxt
{
namespace ve
{
    // The lane is declared before the tool, so it exists when the tool takes its reference and is
    // still alive when the tool's destructor gives up the hints painter.
    VelCon::VelCon (Staff staff, LaneContext context, OxtRoles<IOxtScore, IOxtHostActions> tools)
        : lane (std::move (staff), std::move (context), tools), tool (lane, tools)
    {
        addAndMakeVisible (lane);
        // One tool is set twice: presses, drags and releases use the first pointer, plain moves
        // the second.
        lane.setTool (&tool);
        lane.setVelLaneTool (&tool);
        tool.connectToCanvas (lane);
    }

    VelTab::VelTab()
    {
        setTabColour (juce::Colour (0xffad286f));
    }

    void VelTab::stateChanged (State newState)
    {
        sendMessage (KeyEditorHubMsg { newState == on ? KeyEditorHubMsg::Kind::showVelocityLanes : KeyEditorHubMsg::Kind::hideVelocityLanes });
    }

    void VelTab::paintTabContent (juce::Graphics& g, juce::Rectangle<float>& area)
    {
        gfx::setFont (g, gfx::FontStyle::LaneValue);
        g.setColour (juce::Colour (0x66000000));
        // The dark copy, 1 px down and right, is drawn first as a shadow.
        g.drawText ("Ve", area.translated (1.0f, 1.0f), juce::Justification::centred, false);
        g.setColour (juce::Colours::white);
        g.drawText ("Ve", area, juce::Justification::centred, false);
    }
} // namespace ve

VelocityLane::VelocityLane (Staff staff, LaneContext context, OxtRoles<IOxtScore, IOxtHostActions> tools)
    : con (std::move (staff), std::move (context), tools)
{
    addChildComponent (con);
}
} // namespace oxt
