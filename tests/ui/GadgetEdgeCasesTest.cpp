// Gadget controls at the edges a tool can drive them into: a main button that
// closes its gadget from its own click, a knob with no range to sweep.

#include "ui/gadget/GadgetKnob.h"
#include "ui/gadget/GadgetMainButton.h"

#include "tests/ui/UiTestSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <new>

TEST (GadgetMainButtonEdge, AClickThatDeletesTheButtonWritesNothingAfterwards)
{
    // The button lives in storage the test owns, so that whatever the press
    // writes after the button is gone shows in the bytes left behind.
    alignas (GadgetMainButton) std::array<unsigned char, sizeof (GadgetMainButton)> storage {};
    auto* button = new (storage.data()) GadgetMainButton();
    button->setSize (120, 120);

    std::array<unsigned char, sizeof (GadgetMainButton)> afterDeletion {};
    bool deleted = false;
    button->onClick = [&] {
        button->~GadgetMainButton();
        std::memcpy (afterDeletion.data(), storage.data(), storage.size());
        deleted = true;
    };

    button->mouseDown (qvtest::mouseEventAt (*button, { 60, 60 }));

    ASSERT_TRUE (deleted);
    EXPECT_EQ (std::memcmp (afterDeletion.data(), storage.data(), storage.size()), 0)
        << "the press went on with a button its own click had deleted";
}

TEST (GadgetKnobEdge, AKnobWhoseMinimumEqualsItsMaximum)
{
    juce::ValueTree tree ("STATE");
    const juce::Identifier id ("level");
    tree.setProperty (id, 3.0, nullptr);

    GadgetKnob knob;
    knob.setSize (40, 40);
    knob.minimum = 3.0f;
    knob.maximum = 3.0f;
    knob.attachValueTreeProperty (tree, id);

    // Any drag gives the one value there is, never a number that is none.
    for (const auto point : { juce::Point<float> (20, 0), juce::Point<float> (40, 20), juce::Point<float> (0, 40) })
    {
        SCOPED_TRACE (point.toString());
        knob.mouseDrag (qvtest::mouseEventAt (knob, point, knob.getLocalBounds().toFloat().getCentre()));
        const auto stored = static_cast<double> (tree[id]);
        EXPECT_FALSE (std::isnan (stored));
        EXPECT_DOUBLE_EQ (stored, 3.0);
        EXPECT_FLOAT_EQ (knob.value, 3.0f);
    }

    // The pointer sits at the start of the sweep, the lower left, as a
    // knob at its minimum; a pointer worked out by dividing by the empty
    // range would land nowhere.
    const auto image = qvtest::paintToImage (knob);
    const float b = -1.25f * juce::MathConstants<float>::pi;
    const auto pointer = image.getPixelAt (juce::roundToInt (20 + 18.5f * std::cos (b)), juce::roundToInt (20 + 18.5f * std::sin (b)));
    EXPECT_TRUE (qvtest::near (pointer, juce::Colours::grey, 12)) << pointer.toDisplayString (true);
}
