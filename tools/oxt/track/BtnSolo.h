#pragma once

#include "tools/oxt/iface/OxtRoles.h"
#include "tools/oxt/model/Score.h"
#include "tools/oxt/model/Track.h"
#include "tools/oxt/track/HeaderButton.h"

namespace oxt
{
class IOxtScore;
class IOxtHostActions;
}

namespace oxt::header
{
/** "S": an audio track's own solo, or a notation track's staff solo, which
    a press changes at once and sends to the host as "staffSolo" with the
    staves of the whole track list, so that the host clears the solo of
    staves the editor does not show. Message thread only. */
class BtnSolo : public HeaderButton,
                private juce::ValueTree::Listener
{
public:
    BtnSolo (Track track, Score score, OxtRoles<IOxtScore, IOxtHostActions> tool);
    ~BtnSolo() override;

    /** On while the audio track's solo or the staff's solo is true. */
    void syncStateLocally();

    /** Any button: the track becomes the only selected one, then its solo
        flips; the other staves' solo is left as it is. */
    void mouseDown (const juce::MouseEvent& e) override;

private:
    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;

    Track track;
    // JUCE keeps a tree's listeners in the handle they were added to.
    juce::ValueTree trackTree;
    Score score;
    OxtRoles<IOxtScore, IOxtHostActions> tool;
};
} // namespace oxt::header
