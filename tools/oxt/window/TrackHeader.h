#pragma once

#include "tools/oxt/iface/OxtRoles.h"
#include "tools/oxt/lanes/AudioLaneHeader.h"
#include "tools/oxt/roll/PianoRollKeyboard.h"
#include "tools/oxt/roll/RollPort.h"
#include "tools/oxt/track/BtnMute.h"
#include "tools/oxt/track/BtnSolo.h"
#include "tools/oxt/track/TrackNameLabel.h"
#include "tools/oxt/track/TrackPropsPanel.h"
#include "tools/oxt/window/TrackHeightResizeHandle.h"
#include "ui/gui/MessageListener.h"
#include "ui/widgets/ClickOutsideWatcher.h"

namespace oxt
{
class TrackLane;

/** The header of one track row: a notation track's name, colour and
    picture, its solo and mute buttons, the keyboard strip that follows the
    staff's piano roll, the properties panel that its name label opens, and
    the height handle along its bottom edge; an audio track's audio lane
    header in their place. A click on it selects its
    track. Message thread only. */
class TrackHeader : public juce::Component,
                    private juce::ValueTree::Listener,
                    public gui::MessageListener
{
public:
    TrackHeader (Track track, Score score, OxtRoles<IOxtScore, IOxtHostActions> tool, TrackStyleSvc& styleService);
    ~TrackHeader() override;

    /** Keeps the row's lane (null until set) and shows the track's content. */
    void setTrackLane (TrackLane* lane);

    /** The keyboard strip follows this viewport and repaints on its
        vertical scroll; null is ignored. */
    void setRollPort (roll::IRollPort* port);

    /** Shows the notation widgets, or the audio lane header for an audio
        track, and lays the header out again. */
    void syncContentFromTrack();

    /** Makes sure a staff has its STAFF_META_DATA, then lays out again. */
    void syncFromTrack();

    Track getTrack() const { return track; }
    TrackLane* getTrackLane() const { return trackLane; }

    void paint (juce::Graphics& g) override;
    void resized() override;
    void mouseDown (const juce::MouseEvent& e) override;
    void onMessage (const gui::Message&) override {}

    TrackNameLabel nameLabel;
    header::BtnSolo soloButton;
    header::BtnMute muteButton;
    TrackPropsPanel propsPanel;
    ClickOutsideWatcher propsPanelWatcher;
    roll::PianoRollLaneHeader keyboardStrip;
    AudioLaneHeader audioLaneHeader;
    TrackHeightResizeHandle heightHandle;

private:
    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;

    OxtRoles<IOxtScore, IOxtHostActions> tool;
    Track track;
    // JUCE keeps a tree's listeners in the handle they were added to.
    juce::ValueTree trackTree;
    TrackStyleSvc& styleService;
    TrackLane* trackLane = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TrackHeader)
};
} // namespace oxt
