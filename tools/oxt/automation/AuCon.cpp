/*
 * Builds a staff's automation lanes from the preferences and stacks them over the same area, with
 * one visible at a time. Each lane is paired with a tool under the same id; the tool holds on to
 * its lane, so tools are created after lanes and destroyed before them. AutomationLane wraps the
 * container as a component that a row can show or hide.
 */
#include "tools/oxt/automation/AuCon.h"

#include "tools/oxt/automation/AuMod.h"
#include "tools/oxt/iface/IOxtHostActions.h"
#include "tools/oxt/iface/IOxtPreferences.h"
#include "tools/oxt/iface/IOxtScore.h"

namespace oxt::au
{
AuCon::AuCon (Staff s, OxtRoles<IOxtScore, IOxtHostActions, IOxtPreferences> t, LaneContext c) : staff (std::move (s)), tools (t), context (std::move (c))
{
    loadLanes();
}

AuCon::~AuCon()
{
    // The tools unhook from their lanes' canvases before the lanes go.
    laneTools.clear();
    lanes.clear();
}

void AuCon::loadLanes()
{
    // Tools go first here too, since they are connected to the lanes about to be destroyed.
    laneTools.clear();
    lanes.clear();
    for (const auto& config : tools.get<IOxtPreferences>().getAuMod().getLaneConfigs())
    {
        // A repeated id finds the lane already made; that lane still takes the later
        // configuration's colours before the loop moves on.
        auto [place, inserted] = lanes.try_emplace (config.id, nullptr);
        if (inserted)
            place->second = std::make_unique<AuLane> (staff, config.controller, context, tools);
        auto& lane = *place->second;
        lane.setFrameColor (config.tabColor);
        lane.setCurveColor (config.curveColor);

        auto [toolPlace, toolInserted] = laneTools.try_emplace (config.id, nullptr);
        if (! toolInserted)
            continue;
        toolPlace->second = std::make_unique<AuLaneTool> (lane, tools);
        auto& tool = *toolPlace->second;
        lane.setTool (&tool);
        lane.setAuLaneTool (&tool);
        tool.connectToCanvas (lane);
        // Added hidden: a lane appears only once setActiveLane picks it.
        addChildComponent (lane);
    }
    // Freshly built lanes have no bounds, and a rebuild need not come with a size change that
    // would set them.
    resized();
}

void AuCon::setActiveLane (int id)
{
    // The id is stored even when no lane has it; getLane then answers null for it.
    activeLaneId = id;
    for (auto& [laneId, lane] : lanes)
        lane->setVisible (laneId == id);
    repaint();
}

AuLane* AuCon::getLane (int id) const
{
    const auto found = lanes.find (id);
    return found == lanes.end() ? nullptr : found->second.get();
}

AuLaneTool* AuCon::getTool (int id) const
{
    const auto found = laneTools.find (id);
    return found == laneTools.end() ? nullptr : found->second.get();
}

void AuCon::paint (juce::Graphics& g) { g.fillAll (juce::Colour (0xbbffffff)); }

void AuCon::resized()
{
    for (auto& [id, lane] : lanes)
        lane->setBounds (getLocalBounds());
}
} // namespace oxt::au

namespace oxt
{
AutomationLane::AutomationLane (Staff staff, OxtRoles<IOxtScore, IOxtHostActions, IOxtPreferences> tools, LaneContext context)
    : con (std::make_unique<au::AuCon> (std::move (staff), tools, std::move (context)))
{
    // Starts hidden, so the container has to be made visible separately from this wrapper.
    addChildComponent (*con);
}

AutomationLane::~AutomationLane() { con.reset(); }

void AutomationLane::resized() { con->setBounds (getLocalBounds()); }
} // namespace oxt
