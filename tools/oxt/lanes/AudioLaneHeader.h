#pragma once

#include "tools/oxt/iface/OxtRoles.h"
#include "tools/oxt/track/BtnMute.h"
#include "tools/oxt/track/BtnSolo.h"
#include "tools/oxt/track/TrackNameLabel.h"
#include "tools/oxt/track/TrackPropsPanel.h"
#include "tools/oxt/track/TrackStyleSvc.h"
#include "ui/gui/MessageListener.h"
#include "ui/widgets/ClickOutsideWatcher.h"

namespace oxt
{
class IOxtScore;
class IOxtHostActions;

/** The header at the left of an audio track's row: the track's name over a
    coloured stripe, its solo and mute buttons, and the properties panel
    that a click on the name opens. A press anywhere on it selects the
    track. Message thread only. */
class AudioLaneHeader : public juce::Component,
                        public gui::MessageListener
{
public:
    AudioLaneHeader (Track track, Score score, OxtRoles<IOxtScore, IOxtHostActions> tool, TrackStyleSvc& styles);

    void resized() override;
    void paint (juce::Graphics& g) override;
    void mouseDown (const juce::MouseEvent& e) override;
    /** The buttons act by themselves: their messages need nothing here. */
    void onMessage (const gui::Message&) override {}

    TrackNameLabel& getNameLabel() { return nameLabel; }
    header::BtnSolo& getSoloButton() { return soloButton; }
    header::BtnMute& getMuteButton() { return muteButton; }
    TrackPropsPanel& getPropsPanel() { return propsPanel; }
    ClickOutsideWatcher& getWatcher() { return watcher; }

private:
    void selectTrack (const juce::ModifierKeys& mods);

    OxtRoles<IOxtScore, IOxtHostActions> tool;
    Track track;
    TrackStyleSvc& styles;
    TrackNameLabel nameLabel;
    header::BtnSolo soloButton;
    header::BtnMute muteButton;
    TrackPropsPanel propsPanel;
    ClickOutsideWatcher watcher;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AudioLaneHeader)
};
} // namespace oxt
