#pragma once

#include "tools/oxt/tempo/Pendulum.h"
#include "ui/gui/BoundProperty.h"
#include "ui/widgets/Combo.h"

namespace oxt
{
/** The tempo tray's snap choice, shown from and written to the tempo
    state's SNAPPING. */
class TempoComboSnap : public ui::Combo
{
public:
    explicit TempoComboSnap (OxtTempoState& state);

private:
    OxtTempoState state;
    juce::Colour onColour { 0xfff49f16 }, offColour { 0xfff9b233 }, inkColour { 0xff432918 };
    Snapping snapping;
    gui::BoundProperty<juce::var> ticks; // the snapping's, as the combo shows it
};

/** The chomp mode's button: a press flips the tempo state's chompMode. */
class ChompBtn : public juce::Component,
                 public juce::SettableTooltipClient
{
public:
    explicit ChompBtn (OxtTempoState& state);

    void paint (juce::Graphics& g) override;
    void resized() override;
    void mouseDown (const juce::MouseEvent&) override;

    bool isChompShown() const { return chomp; }

private:
    juce::Colour offColour { 0xfff9b233 }, onColour { 0xfff49f16 }, outlineColour { 0xff432918 };
    std::unique_ptr<juce::Drawable> icon;
    OxtTempoState state;
    gui::BoundProperty<bool> chomp; // the state's chompMode, as shown
};

/** The two-part switch of the reach shape of drawn nodes: jump or ramp. */
class NodeReachShapeSwitch : public juce::Component
{
public:
    explicit NodeReachShapeSwitch (OxtTempoState& state);

    void paint (juce::Graphics& g) override;
    void resized() override;
    void mouseDown (const juce::MouseEvent& e) override;

    ReachShape getShownShape() const { return shape; }

private:
    juce::Colour raisedColour { 0xfff9b233 }, pressedColour { 0xfff49f16 }, outlineColour { 0xff432918 };
    OxtTempoState state;
    gui::BoundProperty<ReachShape> shape; // the state's nodeReachShape, as shown
    std::unique_ptr<juce::Drawable> jumpIcon, rampIcon;
};

/** The small "TEMPO" tab that shows and hides the tray. */
class TempoTab : public juce::Component
{
public:
    explicit TempoTab (OxtTempoState& state);

    void paint (juce::Graphics& g) override;
    void mouseDown (const juce::MouseEvent&) override;

private:
    OxtTempoState state;
};

/** The tray's header column: snap, chomp, reach shape, size lever and
    pendulum. */
class TempoHeader : public juce::Component
{
public:
    explicit TempoHeader (OxtTempoState& state);

    void paint (juce::Graphics& g) override;
    void resized() override;

    Pendulum& getPendulum() { return pendulum; }
    TempoComboSnap& getSnapCombo() { return snap; }
    NodeReachShapeSwitch& getReachShapeSwitch() { return reachShape; }
    ChompBtn& getChompBtn() { return chomp; }
    ToggleSizeKnob& getSizeKnob() { return sizeKnob; }

private:
    juce::Colour backgroundColour { 0xfff9b233 }, labelColour { 0xff432918 };
    int pendulumWidth = 40, pendulumHeight = 200, sizeLeverTop = 120;
    OxtTempoState state;
    Pendulum pendulum;
    TempoComboSnap snap;
    NodeReachShapeSwitch reachShape;
    ChompBtn chomp;
    ToggleSizeKnob sizeKnob;
};
} // namespace oxt
