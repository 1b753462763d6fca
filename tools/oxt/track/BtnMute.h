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
/** "M": an audio track's own mute, or the mute mode of a notation track's
    staff, which a press changes at once and sends to the host as
    "staffMute". Its look follows the model through its listener. Message
    thread only. */
class BtnMute : public HeaderButton,
                private juce::ValueTree::Listener
{
public:
    BtnMute (Track track, OxtRoles<IOxtScore, IOxtHostActions> tool);
    ~BtnMute() override;

    /** On while the audio track's mute is true or the staff reads Muted (a
        half-muted staff shows off). */
    void syncStateLocally();

    /** Any button: the track becomes the only selected one, then its mute
        flips (Muted to NotMuted, anything else to Muted). */
    void mouseDown (const juce::MouseEvent& e) override;

private:
    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;

    Track track;
    // JUCE keeps a tree's listeners in the handle they were added to.
    juce::ValueTree trackTree;
    OxtRoles<IOxtScore, IOxtHostActions> tool;
};
} // namespace oxt::header
