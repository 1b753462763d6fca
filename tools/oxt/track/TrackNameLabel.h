#pragma once

#include "tools/oxt/model/Track.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace oxt
{
/** The clickable name of a track in its header (and in the audio lane
    header): the track's display name over a faint fill that lightens under
    the mouse. Message thread only. */
class TrackNameLabel : public juce::Component
{
public:
    explicit TrackNameLabel (Track track);

    /** Called on every press, with its event; the owner selects the track
        and opens the properties panel. */
    std::function<void (const juce::MouseEvent&)> onClick;

    void paint (juce::Graphics& g) override;
    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;

    bool isHovered() const { return hovered; }

private:
    Track track;
    bool hovered = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TrackNameLabel)
};
} // namespace oxt
