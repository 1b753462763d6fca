#pragma once

#include "tools/oxt/model/Score.h"
#include "tools/oxt/track/TrackSwitchButton.h"

namespace oxt::header
{
/** "S": an audio track's own solo, or a notation track's staff solo, which
    a press changes at once and sends to the host as "staffSolo" with the
    staves of the whole track list, so that the host clears the solo of
    staves the editor does not show. The other staves' solo is left as it
    is. Message thread only. */
class BtnSolo : public TrackSwitchButton
{
public:
    BtnSolo (Track track, Score score, OxtRoles<IOxtScore, IOxtHostActions> tool);

private:
    /** On while the staff's solo is true. */
    bool isStaffOn (const Staff& staff) const override;

    void flipStaff (Staff& staff) override;

    Score score;
};
} // namespace oxt::header
