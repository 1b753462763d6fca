/*
 * Flips a staff's solo in the model, then sends the host the new value with data built from the
 * score.
 */
#include "tools/oxt/track/BtnSolo.h"

#include "engine/action/IProductActionSender.h"
#include "tools/oxt/actions/ShellActions.h"
#include "tools/oxt/iface/IOxtHostActions.h"
#include "tools/oxt/model/Ids.h"

namespace oxt::header
{
BtnSolo::BtnSolo (Track t, Score s, OxtRoles<IOxtScore, IOxtHostActions> oxtera)
    : TrackSwitchButton (std::move (t), ids::solo, oxtera),
      score (std::move (s))
{
    label = "S";
    onColour = juce::Colour (0xfff5f32fu);
    // Runs when the base and score are complete, and virtual calls reach this class's isStaffOn.
    syncStateLocally();
}

bool BtnSolo::isStaffOn (const Staff& staff) const
{
    return staff.getSolo();
}

void BtnSolo::flipStaff (Staff& staff)
{
    // Kept in a local so that the action carries the value just set, not a second flip.
    const auto solo = ! staff.getSolo();
    staff.setSolo (solo);

    auto action = actions::StaffSolo();
    actions::setArgWithDataStr (action, actions::buildStaffSoloDataStr (staff, solo, score));
    tool.get<IOxtHostActions>().getProductActionSender().sendAction (action, false);
}
} // namespace oxt::header
