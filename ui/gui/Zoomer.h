#pragma once

#include <juce_data_structures/juce_data_structures.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <optional>

namespace gui
{
/** A thumb wheel seen edge-on in a dark well: dragging along it turns it, and
    its angle stands for a value between a minimum and a maximum, with the
    middle value at angle 0 and each end at 0.4 pi. A band marks the value,
    green exactly at the middle, red elsewhere. Dragging far off to the side
    snaps back to the middle. It may mirror a float property of a value tree.
    Message thread only. */
class Zoomer : public juce::Component,
               public juce::ValueTree::Listener
{
public:
    Zoomer();
    ~Zoomer() override;

    /** Called with the new value on a drag step and by setValueAndTrigger. */
    std::function<void (float)> onChange;

    /** The range and the value at angle 0; the value is not re-clamped. */
    void setValueRange (float minimum, float maximum, float middle);

    /** Takes effect at the next resized: call it before setting bounds. */
    void setVertical (bool vertical);

    /** Shows the value, clamped; tells nobody. */
    void setValue (float v);

    /** Shows the value clamped, but writes it to the bound property and
        passes it to onChange as given. */
    void setValueAndTrigger (float v);

    /** Mirrors the tree's property from now on (dropping any earlier one). */
    void attachProperty (juce::ValueTree tree, juce::Identifier id);

    float getValue() const { return value; }
    float getMinimum() const { return minimum; }
    float getMaximum() const { return maximum; }
    bool isVertical() const { return vertical; }

    /** The wheel's angle for a value, in radians: 0 at the middle, -0.4 pi at
        the minimum, +0.4 pi at the maximum. A side of zero span (the middle
        at an end) is at angle 0 throughout. */
    float valueAngle (float v) const;

    /** The angle between neighbouring ribs, in radians. */
    float getRibAngle() const { return ribAngle; }

    /** The wheel's diameter in pixels: the axis length less 10, not below 0. */
    float getDiameter() const { return diameter; }

    static constexpr float maximumAngle = 0.4f * juce::MathConstants<float>::pi;
    static constexpr float ribPitch = 8.0f;

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;
    void resized() override;
    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;

private:
    float clamp (float v) const;
    void writeProperty (float v);
    /** The ribs of the wheel turned to theta, each shaded by how far it faces away. */
    void paintRibs (juce::Graphics& g, float theta, float ribLength) const;
    /** The band across the wheel at theta: green at the middle value, else red. */
    void paintBand (juce::Graphics& g, const juce::Rectangle<float>& well, float theta) const;

    bool vertical = false;
    float minimum = 0.0f;
    float maximum = 100.0f;
    float middle = 50.0f;
    float yInset = 1.0f;
    float xInset = 4.0f;
    float turnSpan = juce::MathConstants<float>::twoPi;
    float value = 0.0f;
    float diameter = 0.0f;
    float ribAngle = juce::MathConstants<float>::pi;
    float dragStartAngle = 0.0f;
    std::optional<juce::ValueTree> boundTree;
    juce::Identifier identifier;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Zoomer)
};
} // namespace gui
