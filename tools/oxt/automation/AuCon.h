#pragma once

#include "tools/oxt/automation/AuLane.h"
#include "tools/oxt/automation/AuLaneTool.h"
#include "tools/oxt/iface/OxtRoles.h"

#include <map>
#include <memory>

namespace oxt
{
class IOxtScore;
class IOxtHostActions;
class IOxtPreferences;
}

namespace oxt::au
{
class IAuCon
{
public:
    virtual ~IAuCon() = default;
};

/** The automation lanes of one staff: one lane and tool per lane
    configuration of the module, built once, only the active one shown. */
class AuCon : public IAuCon,
              public juce::Component
{
public:
    AuCon (Staff staff, OxtRoles<IOxtScore, IOxtHostActions, IOxtPreferences> tools, LaneContext context);
    ~AuCon() override;

    /** Rebuilds the lanes and tools from the module's configurations, shown
        as tabs or not; a repeated id keeps its first lane and tool. */
    void loadLanes();

    /** Shows the lane of that id alone; an unknown id shows none. */
    void setActiveLane (int id);
    int getActiveLaneId() const { return activeLaneId; }

    AuLane* getLane (int id) const;
    AuLaneTool* getTool (int id) const;
    const std::map<int, std::unique_ptr<AuLane>>& getLanes() const { return lanes; }

    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    Staff staff;
    OxtRoles<IOxtScore, IOxtHostActions, IOxtPreferences> tools;
    LaneContext context;
    std::map<int, std::unique_ptr<AuLane>> lanes;
    std::map<int, std::unique_ptr<AuLaneTool>> laneTools;
    int activeLaneId = 0;
};
} // namespace oxt::au

namespace oxt
{
/** What a track row places under its staff: the automation container over
    the whole area, hidden until the row shows it. */
class AutomationLane : public juce::Component
{
public:
    AutomationLane (Staff staff, OxtRoles<IOxtScore, IOxtHostActions, IOxtPreferences> tools, LaneContext context);
    ~AutomationLane() override;

    au::AuCon& getAuCon() { return *con; }
    void resized() override;

private:
    std::unique_ptr<au::AuCon> con;
};
} // namespace oxt
