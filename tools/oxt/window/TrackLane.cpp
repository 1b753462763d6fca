/*
 * Stacks the lanes of one track row: the piano roll or the audio lane fills it, and a velocity or
 * automation overlay can cover the lower half of the roll. The track type picks the main lane, and
 * the staff's metadata picks the overlay. Both are read once at construction and again when the
 * tree reports a change, and resized then places whatever is visible.
 */
#include "tools/oxt/window/TrackLane.h"

#include "tools/oxt/automation/AuMod.h"
#include "tools/oxt/iface/IOxtMedia.h"
#include "tools/oxt/iface/IOxtPreferences.h"
#include "tools/oxt/iface/IOxtScore.h"
#include "tools/oxt/model/Ids.h"

namespace oxt
{
// The sub-lanes need a Staff to be constructed at all. For a track without one, each call makes a
// new, empty STAFF node that belongs to no track.
Staff TrackLane::staffForSubLanes (const Track& track)
{
    if (const auto staff = track.findStaff())
        return *staff;

    return Staff (juce::ValueTree (ids::STAFF));
}

// The lanes are built from the members tool and track, and the last three initialisers from the
// lanes, so the class has to declare them in that order. The parameter t is already moved from by
// then.
TrackLane::TrackLane (Track t, TrackLaneRoles oxtera, LaneContext context, Tool* noteTool, TrackStyleSvc& styleService)
    : tool (oxtera),
      track (std::move (t)),
      pianoRollLane (staffForSubLanes (track), tool.get<IOxtScore>(), context, noteTool, styleService),
      automationLane (staffForSubLanes (track), tool, context),
      velocityLane (staffForSubLanes (track), context, tool),
      audioLane (track, context, tool.get<IOxtMedia>().getMediaPeakCache(), noteTool),
      rollPort (pianoRollLane.getRollPort()),
      auCon (automationLane.getAuCon()),
      velCon (velocityLane.getVelCon())
{
    addAndMakeVisible (pianoRollLane);
    // Added hidden; the two sync calls at the end of the constructor decide what shows.
    addChildComponent (automationLane);
    addChildComponent (velocityLane);
    addChildComponent (audioLane);
    velCon.getLane().setRollBeneath (&rollPort.getGrid());
    trackTree = track.getValueTree();
    trackTree.addListener (this);
    syncContentFromTrack();
    syncOverlayFromTrack();
}

TrackLane::~TrackLane()
{
    trackTree.removeListener (this);
}

namespace
{
    // The first configuration of the controller, as the key editor's tabs
    // list them; -2 is pitch bend on both sides.
    const au::AuMod::AuLaneConfig* findLaneConfig (IOxtPreferences& tool, int controller)
    {
        for (const auto& config : tool.getAuMod().getLaneConfigs())
            if (config.controller == controller)
                return &config;

        return nullptr;
    }
} // namespace

void TrackLane::hideOverlays()
{
    auCon.setVisible (false);
    automationLane.setVisible (false);
    velCon.setVisible (false);
    velocityLane.setVisible (false);
    resized();
}

void TrackLane::syncContentFromTrack()
{
    const auto audio = track.isAudio();
    pianoRollLane.setVisible (! audio);
    audioLane.setVisible (audio);

    if (audio)
        hideOverlays();

    resized();
}

bool TrackLane::auLaneIsVisible (int id) const
{
    const auto staff = track.findStaff();
    // Uses the find call, so merely asking creates no metadata in the model, unlike
    // syncOverlayFromTrack.
    const auto meta = staff ? staff->findStaffMetaData() : std::nullopt;

    if (! meta || meta->getShowLane() != LaneType::Automation)
        return false;

    for (const auto& config : tool.get<IOxtPreferences>().getAuMod().getLaneConfigs())
        if (config.id == id)
            return config.controller == meta->getAutomationLaneControl() && auCon.isVisible();

    return false;
}

void TrackLane::syncOverlayFromTrack()
{
    auto staff = track.findStaff();

    if (! staff)
    {
        hideOverlays();
        return;
    }

    const auto lane = staff->getOrCreateStaffMetaData().getShowLane();

    if (lane == LaneType::Velocity)
    {
        auCon.setVisible (false);
        automationLane.setVisible (false);
        velCon.setVisible (true);
        velocityLane.setVisible (true);
        // Has to follow setVisible, because resized skips hidden overlays and this one would keep
        // its old bounds.
        resized();
        velocityLane.toFront (false);
        return;
    }

    if (lane == LaneType::Automation)
    {
        const auto control = staff->getOrCreateStaffMetaData().getAutomationLaneControl();
        const auto* config = findLaneConfig (tool.get<IOxtPreferences>(), control);

        // A configuration with id 0 is treated like none at all: control falls through to
        // hideOverlays.
        if (config != nullptr && config->id != 0)
        {
            velCon.setVisible (false);
            velocityLane.setVisible (false);
            automationLane.setVisible (true);
            // The lane is chosen before the controller is shown, so it doesn't appear with the
            // previous one.
            auCon.setActiveLane (config->id);
            auCon.setVisible (true);
            resized();
            automationLane.toFront (false);
            return;
        }
    }

    // A controller that no configuration covers shows no overlay.
    hideOverlays();
}

void TrackLane::resized()
{
    const auto bounds = getLocalBounds();

    if (track.isAudio())
    {
        audioLane.setBounds (bounds);
        return;
    }

    pianoRollLane.setBounds (bounds);
    const auto half = bounds.getHeight() / 2;
    // The odd pixel goes to the upper part: at height 121 the overlay is 60 high and starts at 61.
    // The right 20 pixels of the roll stay uncovered.
    const juce::Rectangle<int> lowerHalf (0, bounds.getHeight() - half, std::max (bounds.getWidth() - 20, 0), half);

    for (auto* overlay : std::initializer_list<juce::Component*> { &automationLane, &velocityLane })
    {
        if (overlay->isVisible())
        {
            overlay->setBounds (lowerHalf);
            // Raised on each layout so that the overlay stays above the roll, which fills the same
            // area.
            overlay->toFront (false);
        }
    }
}

void TrackLane::valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property)
{
    // The type is the track's own; the shown lane lives on its staff's metadata below it.
    if (property == ids::trackType && tree == trackTree)
        syncContentFromTrack();
    else if ((property == ids::showLane || property == ids::automationLaneControl) && tree.hasType (ids::STAFF_META_DATA)
             && ! track.isAudio())
        syncOverlayFromTrack();
}
} // namespace oxt
