// Controls at the edges a tool can drive them into: a button that closes its
// gadget from its own click, a knob with no range to sweep.

#include "ui/gadget/GadgetButton.h"
#include "ui/gadget/GadgetCloseButton.h"
#include "ui/gadget/GadgetKnob.h"
#include "ui/gadget/GadgetMainButton.h"
#include "ui/gui/Combo.h"
#include "ui/widgets/CheckBox.h"
#include "ui/widgets/ComboPopUpMenu.h"
#include "ui/widgets/ScrollBarButton.h"

#include "tests/ui/UiTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

namespace
{
/** A control whose click callback deletes it, and what that callback saw. */
struct Scene
{
    std::unique_ptr<juce::Component> control;
    /** Where each capture was when it was destroyed, during the deletion. */
    std::vector<const void*> graveyard;
    juce::String heard;
};

/** A capture that notes where it dies. */
struct Capture
{
    Capture (std::vector<const void*>& where, juce::String w) : graveyard (&where), word (std::move (w)) {}
    Capture (const Capture&) = default;
    Capture& operator= (const Capture&) = delete;
    ~Capture() { graveyard->push_back (this); }

    std::vector<const void*>* graveyard;
    juce::String word;
};

/** A click callback that deletes the control and then reads its own capture.
    The capture is alive only when the control ran a copy of the callback: had
    it run its own member, deleting the control would have destroyed the
    callback, capture included, while it ran. The check looks at addresses
    only, so the test reports that fault instead of reading freed memory. */
auto deletingCallback (Scene& scene)
{
    return [&scene, capture = Capture (scene.graveyard, "still here")] (auto&&...)
    {
        // Locals: whatever follows the deletion may not read a capture it
        // has not checked.
        auto& s = scene;
        const void* const mine = &capture;
        s.graveyard.clear();
        s.control.reset();
        if (std::find (s.graveyard.begin(), s.graveyard.end(), mine) != s.graveyard.end())
        {
            s.heard = "the callback died with the control it deleted";
            return;
        }
        s.heard = capture.word;
    };
}

struct FakeGadget : IGadget
{
    juce::Colour getColour() override { return juce::Colours::grey; }
    juce::Colour getGradientEndColour() override { return juce::Colours::black; }
    juce::ColourGradient getGradient() override { return {}; }
    void toggleDrawer() override {}
    void close() override {}
};

void press (juce::Component& c, juce::Point<float> at) { c.mouseDown (qvtest::mouseEventAt (c, at)); }
void release (juce::Component& c, juce::Point<float> at) { c.mouseUp (qvtest::mouseEventAt (c, at)); }

template <typename Control>
Control& install (Scene& scene, std::unique_ptr<Control> control)
{
    auto& c = *control;
    c.setSize (120, 120);
    scene.control = std::move (control);
    return c;
}
} // namespace

// A control whose click closes its window is deleted inside its own callback.
// It used to call the callback stored in itself, which the deletion destroyed
// while it ran; the old test of this read that callback's captures afterwards
// and passed only by luck.
TEST (ClickThatDeletesItsControl, TheCallbackRunsAsACopyThatOutlivesTheControl)
{
    static FakeGadget gadget;
    std::vector<ui::ComboItem> items { { "a", "A" } };

    struct Case
    {
        const char* control;
        std::function<void (Scene&)> build_and_click;
    };
    const Case cases[] = {
        { "main button", [] (Scene& s)
          {
              auto& b = install (s, std::make_unique<GadgetMainButton>());
              b.onClick = deletingCallback (s);
              press (b, { 60, 60 });
          } },
        { "close button", [] (Scene& s)
          {
              auto& b = install (s, std::make_unique<GadgetCloseButton> (gadget));
              b.onClick = deletingCallback (s);
              press (b, { 5, 5 });
              release (b, { 5, 5 });
          } },
        { "button, clicked on the press", [] (Scene& s)
          {
              auto& b = install (s, std::make_unique<GadgetButton>());
              b.onClick = deletingCallback (s);
              press (b, { 5, 5 });
          } },
        { "button, clicked on the release", [] (Scene& s)
          {
              auto& b = install (s, std::make_unique<GadgetButton>());
              b.clickOnPress = false;
              b.onClick = deletingCallback (s);
              press (b, { 5, 5 });
              release (b, { 5, 5 });
          } },
        { "button with its own press handler", [] (Scene& s)
          {
              auto& b = install (s, std::make_unique<GadgetButton>());
              b.onMouseDown = deletingCallback (s);
              press (b, { 5, 5 });
          } },
        { "check box", [] (Scene& s)
          {
              auto& b = install (s, std::make_unique<ui::CheckBox>());
              b.onStateChange = deletingCallback (s);
              press (b, { 5, 5 });
          } },
        { "scroll bar arrow", [] (Scene& s)
          {
              auto& b = install (s, std::make_unique<ui::ScrollBarButton> (ui::ScrollBarButton::towardsEnd));
              b.onStep = deletingCallback (s);
              press (b, { 5, 5 });
          } },
        { "combo list, pressed outside", [&items] (Scene& s)
          {
              auto& list = install (s, std::make_unique<ui::ComboPopUpMenu> (items));
              list.onDismiss = deletingCallback (s);
              press (list, { 200, 200 });
          } },
        { "combo list row", [] (Scene& s)
          {
              auto& row = install (s, std::make_unique<ui::ComboPopUpMenu::OptionRect> (ui::ComboItem { "a", "A" }));
              row.onClick = deletingCallback (s);
              press (row, { 5, 5 });
          } },
        { "simple combo, a row picked", [] (Scene& s)
          {
              auto& combo = install (s, std::make_unique<gui::Combo>());
              combo.addOption ("a", "A");
              combo.onChange = deletingCallback (s);
              press (*combo.getOptions()[0], { 5, 5 });
          } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.control);
        Scene scene;
        c.build_and_click (scene);
        EXPECT_EQ (scene.control, nullptr) << "the callback deleted the control";
        EXPECT_EQ (scene.heard.toStdString(), "still here");
    }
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
