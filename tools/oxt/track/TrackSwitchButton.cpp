/*
 * Keeps a header button's on state in step with one switch property, which sits on an audio
 * track's own tree or on a notation track's staff. A press selects the track and flips the
 * property but leaves isOn alone; the look catches up when the tree listener re-reads the property
 * and repaints.
 */
#include "tools/oxt/track/TrackSwitchButton.h"

#include "tools/oxt/iface/IOxtScore.h"

namespace oxt::header
{
TrackSwitchButton::TrackSwitchButton (Track t, juce::Identifier switchFlag, OxtRoles<IOxtScore, IOxtHostActions> oxtera)
    : track (std::move (t)),
      tool (oxtera),
      flag (std::move (switchFlag)),
      trackTree (track.getValueTree())
{
    // isStaffOn is still pure virtual during this constructor, so the first syncStateLocally is
    // left to the derived class.
    trackTree.addListener (this);
}

TrackSwitchButton::~TrackSwitchButton()
{
    trackTree.removeListener (this);
}

void TrackSwitchButton::syncStateLocally()
{
    if (track.isAudio())
        isOn = readTrackFlag (track.getValueTree(), flag);
    else if (const auto staff = track.findStaff())
        isOn = isStaffOn (*staff);
    else
        isOn = false;
}

void TrackSwitchButton::mouseDown (const juce::MouseEvent&)
{
    tool.get<IOxtScore>().getSelectionSvc().selectOnly (track);

    if (track.isAudio())
    {
        toggleTrackFlag (track.getValueTree(), flag);
        return;
    }

    if (auto staff = track.findStaff())
        flipStaff (*staff);
}

void TrackSwitchButton::valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property)
{
    if (property != flag || ! holdsTrackSwitch (tree, trackTree))
        return;

    syncStateLocally();
    repaint();
}
} // namespace oxt::header
