#pragma once

#include "tools/oxt/automation/AuCon.h"
#include "tools/oxt/iface/OxtRoles.h"
#include "tools/oxt/lanes/AudioLane.h"
#include "tools/oxt/roll/RollPort.h"
#include "tools/oxt/roll/VelocityLane.h"

namespace oxt
{
class IOxtScore;
class IOxtHostActions;
class IOxtPreferences;
class IOxtMedia;

/** What a track row's lanes ask of the tool: the score and selection, the
    action sender, the automation lanes' configurations and the waveform
    peaks. */
using TrackLaneRoles = OxtRoles<IOxtScore, IOxtHostActions, IOxtPreferences, IOxtMedia>;

/** The editing surface of one track row: a notation track's piano roll,
    with the velocity lane or one automation lane laid over its lower half
    when the staff's metadata asks for it (the velocity lane leaves the
    roll's note names uncovered); an audio track's clip lane. A track without a staff (an audio track) builds
    its sub-lanes on a staff of its own that belongs to no tree. A lane never
    changes staff: a track whose key changes gets a new row at the next
    sync. Message thread only. */
class TrackLane : public juce::Component,
                  private juce::ValueTree::Listener
{
public:
    TrackLane (Track track, TrackLaneRoles tool, LaneContext context, Tool* noteTool, TrackStyleSvc& styleService);
    ~TrackLane() override;

    /** Shows the piano roll for a notation track, the audio lane (and no
        overlay) for an audio track. A track that turns from audio into notation gets
        its overlay back at the next showLane or automationLaneControl change. */
    void syncContentFromTrack();

    /** Shows the overlay that the staff's showLane asks for, creating an
        empty STAFF_META_DATA on a staff without one. */
    void syncOverlayFromTrack();

    /** Whether this row shows the automation lane of configuration id: the
        staff's metadata asks for automation on that configuration's
        controller and the automation container shows. Creates nothing. */
    bool auLaneIsVisible (int id) const;

    Track getTrack() const { return track; }
    roll::RollPort& getRollPort() { return rollPort; }
    ve::VelCon& getVelCon() { return velCon; }
    au::AuCon& getAuCon() { return auCon; }
    PianoRollLane& getPianoRollLane() { return pianoRollLane; }
    AutomationLane& getAutomationLane() { return automationLane; }
    VelocityLane& getVelocityLane() { return velocityLane; }
    AudioLane& getAudioLane() { return audioLane; }

    /** The piano roll gets the whole row; a visible overlay the lower half,
        leaving the roll's 20-pixel scroll bar free. */
    void resized() override;

    /** A staff over a new STAFF node of no tree, for tracks without one. */
    static Staff staffForSubLanes (const Track& track);

private:
    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;
    void hideOverlays();

    TrackLaneRoles tool;
    Track track;
    // JUCE keeps a tree's listeners in the handle they were added to.
    juce::ValueTree trackTree;
    PianoRollLane pianoRollLane;
    AutomationLane automationLane;
    VelocityLane velocityLane;
    AudioLane audioLane;
    roll::RollPort& rollPort;
    au::AuCon& auCon;
    ve::VelCon& velCon;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TrackLane)
};
} // namespace oxt
