#pragma once

#include "tools/oxt/iface/OxtRoles.h"
#include "tools/oxt/transport/Transport.h"
#include "tools/oxt/window/TempoDisplay.h"
#include "ui/gui/BoundProperty.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace oxt
{
class IOxtScore;
class IOxtTransport;

/** Starts or stops the host's playback; its look follows the host's answer
    (playStatus), not the press. */
class PlayButton : public juce::Component
{
public:
    static constexpr int preferredWidth = 40;

    PlayButton (Transport& transport, IOxtTransport& tool);

    /** 1 while playing, else 0. */
    int getState() const { return state; }

    void paint (juce::Graphics& g) override;
    void mouseDown (const juce::MouseEvent& e) override;

private:
    int state = 0;
    Transport& transport;
    IOxtTransport& tool;
    gui::BoundProperty<juce::var> playStatus; // the transport's, as the host last answered it
};

/** The play line's bar, beat and tick, the bar over faint leading zeros. */
class PoserDisplay : public juce::Component,
                     public juce::ValueTree::Listener
{
public:
    static constexpr int preferredWidth = 110;
    static constexpr int preferredHeight = 28;

    explicit PoserDisplay (Transport& transport);
    ~PoserDisplay() override;

    const PlayLineDisplayPoser& getDisplayPoser() const { return displayPoser; }

    void paint (juce::Graphics& g) override;
    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;

private:
    PlayLineDisplayPoser displayPoser;
    Transport& transport;
    juce::ValueTree listened;
};

/** The play line's time as minutes, seconds and hundredths. */
class TimeDisplay : public juce::Component
{
public:
    static constexpr int preferredWidth = 110;

    explicit TimeDisplay (Transport& transport);

    /** "MM:SS:HH", each part at least two digits, minutes unlimited; "-"
        for a negative time. */
    static juce::String formatTime (int milliseconds);

    const juce::String& getText() const { return text; }

    void paint (juce::Graphics& g) override;

private:
    gui::BoundProperty<int> timeMillis; // the transport's, -1 when unknown
    juce::String text;
    std::unique_ptr<juce::Drawable> clockIcon;
};

/** The right-hand part of the main toolbar: play button, position, time and
    tempo. It paints nothing itself. */
class TransportBar : public juce::Component
{
public:
    TransportBar (Transport& transport, OxtRoles<IOxtScore, IOxtTransport> tool);

    PlayButton& getPlayButton() { return playButton; }
    PoserDisplay& getPoserDisplay() { return poserDisplay; }
    TimeDisplay& getTimeDisplay() { return timeDisplay; }
    TempoDisplay& getTempoDisplay() { return *tempoDisplay; }

    void resized() override;

private:
    TimeDisplay timeDisplay;
    PoserDisplay poserDisplay;
    PlayButton playButton;
    std::unique_ptr<TempoDisplay> tempoDisplay;
};
} // namespace oxt
