#pragma once

#include "tools/lv/model/LvState.h"
#include "ui/gui/BoundProperty.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace lv
{
/** One three-position pedal slider: flat at the top, natural in the
    middle, sharp at the bottom. A press or drag asks for the position of
    the third under the pointer. */
class LvPedalboardSlider : public juce::Component
{
public:
    std::function<void (juce::String, LvPedalPosition)> onChange;

    void setNoteName (const juce::String& name) { noteName = name; }
    /** Stores the position only: no repaint, no callback. */
    void setPosition (LvPedalPosition p) { position = p; }
    LvPedalPosition getPosition() const { return position; }

    void paint (juce::Graphics& g) override;
    void mouseDown (const juce::MouseEvent& e) override { follow (e); }
    void mouseDrag (const juce::MouseEvent& e) override { follow (e); }

private:
    void follow (const juce::MouseEvent& e);

    juce::String noteName;
    LvPedalPosition position = LvPedalPosition::Natural;
};

/** Seven pedal sliders D C B | E F G A over the state's pedaling. */
class LvPedalboard : public juce::Component
{
public:
    explicit LvPedalboard (LvState state);

    void syncStateLocally();
    LvPedalboardSlider& getSlider (const juce::String& letter) { return *sliders.at (letter); }

    /** The x of slider k: 30 apart, 10 more after the third. */
    static int sliderX (int k) { return k * 30 + (k >= 3 ? 10 : 0); }

    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    LvState state;
    std::map<juce::String, std::unique_ptr<LvPedalboardSlider>> sliders;
    gui::BoundProperty<juce::var> pedaling; // the state's, as the sliders show it
};

/** The small pedal diagram: three pedals, a divider, four pedals. */
class LvPedalDiagram : public juce::Component
{
public:
    explicit LvPedalDiagram (LvState state);

    void paint (juce::Graphics& g) override;
    void paintDiagram (juce::Graphics& g);

    /** The rectangles the diagram draws, in local coordinates: per pedal its
        line and mark, then the divider's two. */
    std::vector<juce::Rectangle<float>> getDiagramRectangles() const;

private:
    LvState state;
    gui::BoundProperty<juce::var> pedaling; // the state's, as the diagram draws it
};

/** Draws a sharp or flat sign with its top left at (x, y). */
void drawAccidentalSign (juce::Graphics& g, bool sharp, float x, float y);
} // namespace lv
