#pragma once

#include "tools/oxt/model/OxtState.h"
#include "ui/gui/BoundProperty.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace oxt
{
/** One of the pendulum's two sliding weights, showing the BPM it is bound to. */
class PendulumWeight : public juce::Component
{
public:
    enum Mode
    {
        Upper = 0,
        Lower = 1
    };

    PendulumWeight (Mode mode, int& bpm);

    void paint (juce::Graphics& g) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;

    std::function<void (const juce::MouseEvent&)> onPress;
    std::function<void (const juce::MouseEvent&)> onDrag;

    Mode getMode() const { return mode; }
    /** The colour of the number: pale above the scale's top. */
    juce::Colour getTextColour() const;

private:
    Mode mode;
    int& bpm;
    int scaleMax = 200;
    juce::Colour textColour { juce::Colours::white }, overflowColour { 0xfff7d194 };
};

/** A metronome rod whose two weights set the tempo lane's BPM view range,
    on a scale from 0 to 200 in steps of 20. It writes only the tempo state. */
class Pendulum : public juce::Component
{
public:
    explicit Pendulum (OxtTempoState& state);

    void paint (juce::Graphics& g) override;
    void resized() override;

    int getLowerBpm() const { return lower; }
    int getUpperBpm() const { return upper; }
    PendulumWeight& getUpperWeight() { return upperWeight; }
    PendulumWeight& getLowerWeight() { return lowerWeight; }

    /** The y of a BPM value's line on the scale. */
    float scaleLineY (int bpm) const;
    /** The value in steps of 20 pointed at by a y of the pendulum. */
    int pointedValue (float y) const;

    void dragUpper (float y);
    void dragLower (float y);
    void pressUpper() { overflow = upper >= scaleMax; }

private:
    void readRange();
    void placeUpper();
    void placeLower();
    void paintRod (juce::Graphics& g);
    float usableHeight() const;

    OxtTempoState state;
    int lower = -1, upper = -1;
    int rodWidth = 10, weightHeight = 22, scaleMax = 200, topMargin = 15, bottomMargin = 10, step = 20;
    juce::Colour rodColour { 0xff995939 }, darkColour { 0xff4c2b0f };
    bool overflow = true;
    PendulumWeight lowerWeight { PendulumWeight::Lower, lower };
    PendulumWeight upperWeight { PendulumWeight::Upper, upper };
    gui::BoundProperty<juce::var> bpmViewRange; // the state's, which the weights show
};

/** A knob with a lever above a spring that sets the tray's size position
    ("T", "M" or "B") in the tempo state. */
class ToggleSizeKnob : public juce::Component
{
public:
    class Lever : public juce::Component
    {
    public:
        explicit Lever (int& position);

        void resized() override;
        void mouseDown (const juce::MouseEvent& e) override;
        void mouseDrag (const juce::MouseEvent& e) override { mouseDown (e); }

        /** Shows the picture of a position (1 top, 2 middle, 3 bottom). */
        void showPosition (int position);
        /** The position whose picture shows; 0 for none. */
        int getShownPosition() const;

        std::function<void (int)> onChoose;

    private:
        std::unique_ptr<juce::Drawable> top, mid, bot;
        int& position;
    };

    explicit ToggleSizeKnob (OxtTempoState& state);

    void paint (juce::Graphics& g) override;
    void resized() override;

    int getPosition() const { return position; }
    Lever& getLever() { return lever; }

private:
    void paintSpring (juce::Graphics& g);

    int plateHeight = 5, plateWidth = 40, springWidth = 34, springTop = 40, leverWidth = 45, leverHeight = 75;
    juce::Colour springColour { 0x99432918 };
    OxtTempoState state;
    int position = OxtTempoState::Top;
    Lever lever { position };
    gui::BoundProperty<juce::var> togglePosition; // the state's, as the lever shows it
};

/** A picture of the program's resources under "oxt/tempo/"; empty when missing. */
std::unique_ptr<juce::Drawable> loadTempoPicture (const char* name);
} // namespace oxt
