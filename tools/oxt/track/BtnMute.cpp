#include "tools/oxt/track/BtnMute.h"

#include "engine/action/IProductActionSender.h"
#include "tools/oxt/actions/ShellActions.h"
#include "tools/oxt/iface/IOxtHostActions.h"
#include "tools/oxt/iface/IOxtScore.h"
#include "tools/oxt/model/Ids.h"

namespace oxt::header
{
BtnMute::BtnMute (Track t, OxtRoles<IOxtScore, IOxtHostActions> oxtera)
    : track (std::move (t)),
      tool (oxtera)
{
    label = "M";
    onColour = juce::Colour (0xffffa500u);
    trackTree = track.getValueTree();
    trackTree.addListener (this);
    syncStateLocally();
}

BtnMute::~BtnMute()
{
    trackTree.removeListener (this);
}

void BtnMute::syncStateLocally()
{
    if (track.isAudio())
        isOn = readTrackFlag (track.getValueTree(), ids::mute);
    else if (const auto staff = track.findStaff())
        isOn = staff->getMute() == Staff::Muted;
    else
        isOn = false;
}

void BtnMute::mouseDown (const juce::MouseEvent&)
{
    tool.get<IOxtScore>().getSelectionSvc().selectOnly (track);

    if (track.isAudio())
    {
        toggleTrackFlag (track.getValueTree(), ids::mute);
        return;
    }

    if (auto staff = track.findStaff())
    {
        const auto mode = staff->getMute() == Staff::Muted ? Staff::NotMuted : Staff::Muted;
        staff->setMute (mode);

        auto action = actions::StaffMute();
        actions::setArgWithDataStr (action, actions::buildStaffMuteDataStr (*staff, mode));
        tool.get<IOxtHostActions>().getProductActionSender().sendAction (action, false);
    }
}

void BtnMute::valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property)
{
    if (property != ids::mute || ! holdsTrackSwitch (tree, trackTree))
        return;

    syncStateLocally();
    repaint();
}
} // namespace oxt::header
