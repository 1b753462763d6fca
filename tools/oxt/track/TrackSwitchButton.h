#pragma once

#include "tools/oxt/iface/OxtRoles.h"
#include "tools/oxt/model/Track.h"
#include "tools/oxt/track/HeaderButton.h"

namespace oxt
{
class IOxtScore;
class IOxtHostActions;
}

namespace oxt::header
{
/** A header button bound to one switch of its track (mute or solo): an
    audio track's own property, or a notation track's staff's, which a press
    flips at once and which the button's look follows through its listener,
    on the track or its staff and under the switch's name only. Message
    thread only. */
class TrackSwitchButton : public HeaderButton,
                          private juce::ValueTree::Listener
{
public:
    ~TrackSwitchButton() override;

    /** On while the audio track's switch is present and true, or while the
        staff's reads on; off without a staff. */
    void syncStateLocally();

    /** Any button: the track becomes the only selected one, then its switch
        flips (an audio track's in place, a staff's through flipStaff). */
    void mouseDown (const juce::MouseEvent& e) override;

protected:
    /** flag: the switch's property, on an audio track and on a staff alike.
        A derived button calls syncStateLocally once it is made. */
    TrackSwitchButton (Track track, juce::Identifier flag, OxtRoles<IOxtScore, IOxtHostActions> tool);

    /** Whether the staff's switch shows on. */
    virtual bool isStaffOn (const Staff& staff) const = 0;

    /** Flips the staff's switch and tells the host. */
    virtual void flipStaff (Staff& staff) = 0;

    Track track;
    OxtRoles<IOxtScore, IOxtHostActions> tool;

private:
    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;

    juce::Identifier flag;
    // JUCE keeps a tree's listeners in the handle they were added to.
    juce::ValueTree trackTree;
};
} // namespace oxt::header
