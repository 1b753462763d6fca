#include "tools/oxt/track/BtnSolo.h"

#include "engine/action/IProductActionSender.h"
#include "tools/oxt/actions/ShellActions.h"
#include "tools/oxt/iface/IOxtHostActions.h"
#include "tools/oxt/iface/IOxtScore.h"
#include "tools/oxt/model/Ids.h"

namespace oxt::header
{
BtnSolo::BtnSolo (Track t, Score s, OxtRoles<IOxtScore, IOxtHostActions> oxtera)
    : track (std::move (t)),
      score (std::move (s)),
      tool (oxtera)
{
    label = "S";
    onColour = juce::Colour (0xfff5f32fu);
    trackTree = track.getValueTree();
    trackTree.addListener (this);
    syncStateLocally();
}

BtnSolo::~BtnSolo()
{
    trackTree.removeListener (this);
}

void BtnSolo::syncStateLocally()
{
    if (track.isAudio())
        isOn = readTrackFlag (track.getValueTree(), ids::solo);
    else if (const auto staff = track.findStaff())
        isOn = staff->getSolo();
    else
        isOn = false;
}

void BtnSolo::mouseDown (const juce::MouseEvent&)
{
    tool.get<IOxtScore>().getSelectionSvc().selectOnly (track);

    if (track.isAudio())
    {
        toggleTrackFlag (track.getValueTree(), ids::solo);
        return;
    }

    if (auto staff = track.findStaff())
    {
        const auto solo = ! staff->getSolo();
        staff->setSolo (solo);

        auto action = actions::StaffSolo();
        actions::setArgWithDataStr (action, actions::buildStaffSoloDataStr (*staff, solo, score));
        tool.get<IOxtHostActions>().getProductActionSender().sendAction (action, false);
    }
}

void BtnSolo::valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property)
{
    if (property != ids::solo || ! holdsTrackSwitch (tree, trackTree))
        return;

    syncStateLocally();
    repaint();
}
} // namespace oxt::header
