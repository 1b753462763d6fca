#pragma once

#include <juce_data_structures/juce_data_structures.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

/** A rotary knob in the gadget style, bound to a numeric property of a value
    tree. Dragging round it sets the property over a 270-degree sweep from the
    lower left, over the top, to the lower right; the knob only shows what the
    property holds. */
class GadgetKnob : public juce::Component,
                   public juce::ValueTree::Listener
{
public:
    GadgetKnob() = default;
    ~GadgetKnob() override;

    float value = 1.0f;
    float minimum = 0.0f;
    float maximum = 1.0f;

    /** Binds the knob to the property and shows its value when it has one. */
    void attachValueTreeProperty (juce::ValueTree tree, juce::Identifier id);

    /** The knob's circle in the parent's coordinates, for a shadow the parent
        paints. */
    juce::Path getPathForShadow() const;

    /** The property value for a drag to the point (local coordinates), or
        nothing when the point is within 10 px of the centre. */
    std::optional<double> valueForDragPoint (juce::Point<float> point) const;

    void paint (juce::Graphics& g) override;
    void mouseDown (const juce::MouseEvent&) override {}
    void mouseDrag (const juce::MouseEvent& e) override;
    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;

private:
    juce::ValueTree boundTree;
    juce::Identifier boundId;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GadgetKnob)
};
