/*
 * Switches a staff between Muted and NotMuted in the model, then tells the host, and sets the
 * label and colour of the button.
 */
#include "tools/oxt/track/BtnMute.h"

#include "engine/action/IProductActionSender.h"
#include "tools/oxt/actions/ShellActions.h"
#include "tools/oxt/iface/IOxtHostActions.h"
#include "tools/oxt/model/Ids.h"

namespace oxt::header
{
BtnMute::BtnMute (Track t, OxtRoles<IOxtScore, IOxtHostActions> oxtera)
    : TrackSwitchButton (std::move (t), ids::mute, oxtera)
{
    label = "M";
    onColour = juce::Colour (0xffffa500u);
    // Called here because a virtual call from the base constructor would not reach isStaffOn of
    // this class.
    syncStateLocally();
}

bool BtnMute::isStaffOn (const Staff& staff) const
{
    return staff.getMute() == Staff::Muted;
}

void BtnMute::flipStaff (Staff& staff)
{
    // Taken once, before the change, so model and action carry the same mode.
    const auto mode = staff.getMute() == Staff::Muted ? Staff::NotMuted : Staff::Muted;
    staff.setMute (mode);

    auto action = actions::StaffMute();
    actions::setArgWithDataStr (action, actions::buildStaffMuteDataStr (staff, mode));
    tool.get<IOxtHostActions>().getProductActionSender().sendAction (action, false);
}
} // namespace oxt::header
