#include "tools/oxt/window/TrackLane.h"

#include "tools/oxt/model/Ids.h"

namespace oxt
{
Staff TrackLane::staffForSubLanes (const Track& track)
{
    if (const auto staff = track.findStaff())
        return *staff;

    return Staff (juce::ValueTree (ids::STAFF));
}

TrackLane::TrackLane (Track t, IOxtera& oxtera, LaneContext context, Tool* noteTool, TrackStyleSvc& styleService)
    : tool (oxtera),
      track (std::move (t)),
      pianoRollLane (staffForSubLanes (track), tool, context, noteTool, styleService),
      velocityLane (staffForSubLanes (track), context, tool),
      rollPort (pianoRollLane.getRollPort()),
      velCon (velocityLane.getVelCon())
{
    addAndMakeVisible (pianoRollLane);
    addChildComponent (velocityLane);
    trackTree = track.getValueTree();
    trackTree.addListener (this);
    syncContentFromTrack();
    syncOverlayFromTrack();
}

TrackLane::~TrackLane()
{
    trackTree.removeListener (this);
}

void TrackLane::hideOverlays()
{
    velCon.setVisible (false);
    velocityLane.setVisible (false);
    resized();
}

void TrackLane::syncContentFromTrack()
{
    const auto audio = track.isAudio();
    pianoRollLane.setVisible (! audio);

    if (audio)
        hideOverlays();

    resized();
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
        velCon.setVisible (true);
        velocityLane.setVisible (true);
        resized();
        velocityLane.toFront (false);
        return;
    }

    // No automation lane is built in a row yet, so "Automation" shows no
    // overlay, as a setting without a matching lane does.
    hideOverlays();
}

void TrackLane::resized()
{
    const auto bounds = getLocalBounds();
    pianoRollLane.setBounds (bounds);

    if (track.isAudio())
        return;

    const auto half = bounds.getHeight() / 2;

    if (velocityLane.isVisible())
    {
        velocityLane.setBounds (0, bounds.getHeight() - half, std::max (bounds.getWidth() - 20, 0), half);
        velocityLane.toFront (false);
    }
}

void TrackLane::valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier& property)
{
    if (property == ids::trackType)
        syncContentFromTrack();
    else if ((property == ids::showLane || property == ids::automationLaneControl) && ! track.isAudio())
        syncOverlayFromTrack();
}
} // namespace oxt
