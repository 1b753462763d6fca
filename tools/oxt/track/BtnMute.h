#pragma once

#include "tools/oxt/track/TrackSwitchButton.h"

namespace oxt::header
{
/** "M": an audio track's own mute, or the mute mode of a notation track's
    staff, which a press changes at once and sends to the host as
    "staffMute". Its look follows the model through its listener. Message
    thread only. */
class BtnMute : public TrackSwitchButton
{
public:
    BtnMute (Track track, OxtRoles<IOxtScore, IOxtHostActions> tool);

private:
    /** On while the staff reads Muted (a half-muted staff shows off). */
    bool isStaffOn (const Staff& staff) const override;

    /** Muted to NotMuted, anything else to Muted. */
    void flipStaff (Staff& staff) override;
};
} // namespace oxt::header
