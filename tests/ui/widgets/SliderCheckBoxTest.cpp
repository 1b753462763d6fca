/*
 * Checks the value rules, mouse handling and painting of ui::Slider and the state handling and
 * painting of ui::CheckBox. The two treat input differently: a slider stores the new value itself
 * and then notifies, while a check box only asks for a state and waits for its owner to set it.
 * Presses are sent directly to the component, and painted results are read from single pixels
 * chosen for the size set in each test.
 */
#include "ui/gadget/GadgetButton.h"
#include "ui/widgets/CheckBox.h"
#include "ui/widgets/Slider.h"

#include "tests/ui/widgets/WidgetTestSupport.h"

#include <gtest/gtest.h>

TEST (Slider, ValuesSnapToTheIntervalAndOnlyChangesAreReported)
{
    ui::Slider slider;
    int notified = 0;
    slider.onValueChange = [&notified]
    { ++notified; };
    slider.setRange (0, 10, 0.5);

    struct Case
    {
        double asked, stored;
        int notifications;
    };
    // 3.26 / 0.5 is 6.52, which rounds to 7 steps, or 3.5. 3.4 lands on the same step and so adds
    // no notification. 12 and -1 are held to the ends of the range.
    const Case cases[] = {
        { 3.26, 3.5, 1 },
        { 3.4, 3.5, 1 },
        { 3.75, 4.0, 2 }, // halves round away from zero
        { 12, 10, 3 },
        { -1, 0, 4 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.asked);
        slider.setValue (c.asked, juce::sendNotification);
        EXPECT_EQ (slider.getValue(), c.stored);
        EXPECT_EQ (notified, c.notifications);
    }
    slider.setValue (5, juce::dontSendNotification);
    EXPECT_EQ (slider.getValue(), 5.0);
    EXPECT_EQ (notified, 4);

    // The stored 5 is 2.5 steps of 2, which rounds up to 3 steps, or 6.
    slider.setRange (0, 9.9, 2);
    EXPECT_EQ (slider.getValue(), 6.0) << "brought onto the new interval";
    // 9.8 rounds to 5 steps, or 10, which is then cut to 9.9. The maximum can therefore be stored
    // although it is no multiple of the interval.
    slider.setValue (9.8, juce::sendNotification);
    EXPECT_EQ (slider.getValue(), 9.9) << "the next step lies past the maximum";
    EXPECT_EQ (notified, 5) << "setRange itself notifies nobody";

    // A maximum below the minimum is raised to it, and a negative interval becomes 0. Only the
    // value 5 is left, whatever is asked for.
    slider.setRange (5, 2, -1);
    EXPECT_EQ (slider.getMinimum(), 5.0);
    EXPECT_EQ (slider.getMaximum(), 5.0);
    EXPECT_EQ (slider.getInterval(), 0.0);
    slider.setValue (100, juce::sendNotification);
    EXPECT_EQ (slider.getValue(), 5.0);
}

TEST (Slider, APressOffTheThumbCentresItAndADragKeepsTheGrab)
{
    ui::Slider slider;
    // A margin of 1 px at each side and a thumb of 16 leave 118 - 2 - 16 = 100 px of travel, so
    // one pixel is worth 0.01 and 0.3 puts the thumb at 1 + 30 = 31.
    slider.setSize (118, 20);
    slider.setValue (0.3, juce::dontSendNotification);
    EXPECT_EQ (slider.getThumbBounds(), juce::Rectangle<int> (31, 2, 16, 16));
    EXPECT_EQ (slider.getTrackBounds(), juce::Rectangle<int> (1, 7, 116, 6));
    int notified = 0;
    slider.onValueChange = [&notified]
    { ++notified; };

    // x = 70 is past the thumb's end at 47, so the thumb is centred there: its left edge goes to
    // 62 and the value to (62 - 1) / 100 = 0.61.
    qvtest::pressAt (slider, { 70, 10 });
    EXPECT_DOUBLE_EQ (slider.getValue(), 0.61);
    EXPECT_TRUE (slider.isPressed());
    EXPECT_EQ (notified, 1);
    qvtest::dragTo (slider, { 90, 10 }, { 70, 10 });
    EXPECT_EQ (slider.getThumbBounds().getCentreX(), 90) << "the thumb's centre stays under the pointer";
    qvtest::dragTo (slider, { 500, 10 }, { 70, 10 });
    EXPECT_EQ (slider.getValue(), 1.0);
    qvtest::releaseAt (slider, { 500, 10 }, { 70, 10 });
    EXPECT_FALSE (slider.isPressed());

    slider.setValue (0.3, juce::dontSendNotification);
    qvtest::pressAt (slider, { 35, 10 });
    EXPECT_DOUBLE_EQ (slider.getValue(), 0.3) << "a press on the thumb keeps the value";
    // The 4 px between the thumb's edge and the pointer are kept, so the edge moves to 45 - 4 = 41
    // and the value to 0.4.
    qvtest::dragTo (slider, { 45, 10 }, { 35, 10 });
    EXPECT_DOUBLE_EQ (slider.getValue(), 0.4) << "grabbed 4 px in, moved 10";
}

TEST (Slider, ANarrowSliderHasNoTravel)
{
    ui::Slider slider;
    // 18 - 2 - 16 leaves no travel at all, so a value cannot be worked out by dividing by it; the
    // minimum is used instead.
    slider.setSize (18, 20);
    slider.setRange (2, 8, 0);
    slider.setValue (6, juce::dontSendNotification);
    qvtest::pressAt (slider, { 17.5f, 10 });
    EXPECT_EQ (slider.getValue(), 2.0) << "a press off the thumb sets the minimum";
    qvtest::dragTo (slider, { 60, 10 }, { 17, 10 });
    EXPECT_EQ (slider.getValue(), 2.0);
}

TEST (Slider, ADisabledSliderPaintsFadedAndNeverPressed)
{
    ui::Slider slider;
    slider.setSize (118, 20);
    slider.setValue (0.5, juce::dontSendNotification);
    // At 0.5 the thumb covers x from 51 to 66, so this press lands on it and leaves the value
    // alone. The track samples at 20 and 100 then lie on either side of it.
    qvtest::pressAt (slider, { 58, 10 });
    ASSERT_TRUE (slider.isPressed());

    auto image = qvtest::paintToImage (slider);
    const auto face = image.getPixelAt (slider.getThumbBounds().getCentreX(), 10);
    EXPECT_TRUE (qvtest::near (face, GadgetButton::Colors::yellow)) << "pressed, the thumb takes the pressed colour";
    EXPECT_TRUE (qvtest::near (image.getPixelAt (20, 10), GadgetButton::Colors::yellow)) << "the track is filled to the thumb";
    EXPECT_TRUE (qvtest::near (image.getPixelAt (100, 10), juce::Colour (0xff2a2f38))) << "and empty beyond it";

    // Disabling ends the press by itself; no release is sent.
    slider.setEnabled (false);
    EXPECT_FALSE (slider.isPressed());
    image = qvtest::paintToImage (slider);
    const auto faded = image.getPixelAt (slider.getThumbBounds().getCentreX(), 10);
    EXPECT_NEAR (faded.getAlpha(), juce::roundToInt (0.45 * 255), 2);
    // The alpha is set back to full so that only the colour is compared. The small tolerance
    // allows for the rounding that a translucent pixel brings.
    EXPECT_TRUE (qvtest::near (faded.withAlpha (1.0f), juce::Colour (0xff666666), 3)) << "the thumb's own colour";
}

TEST (CheckBox, APressOnlyAsksForTheNextState)
{
    ui::CheckBox box;
    box.setSize (16, 16);
    std::vector<ui::CheckBox::State> asked;

    qvtest::pressAt (box, { 5, 5 });
    EXPECT_TRUE (asked.empty()) << "without a callback nothing happens";

    box.onStateChange = [&asked] (ui::CheckBox::State s)
    { asked.push_back (s); };
    struct Case
    {
        ui::CheckBox::State from, asks;
    };
    const Case cases[] = { { ui::CheckBox::checked, ui::CheckBox::unchecked },
                           { ui::CheckBox::unchecked, ui::CheckBox::checked },
                           { ui::CheckBox::mixed, ui::CheckBox::checked } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (static_cast<int> (c.from));
        asked.clear();
        box.setState (c.from);
        EXPECT_TRUE (asked.empty()) << "setState never calls back";
        // Two requests are made without setState between them, and both must ask for the same
        // state. A box that changed itself would ask for the opposite the second time.
        qvtest::pressAt (box, { 5, 5 });
        box.simulateClick();
        EXPECT_EQ (asked, (std::vector<ui::CheckBox::State> { c.asks, c.asks }));
        EXPECT_EQ (box.getState(), c.from) << "the owner decides";
    }
}

TEST (CheckBox, PaintsTheTickAndTheDash)
{
    ui::CheckBox box;
    box.setSize (20, 20);
    const juce::Colour mark (0xff111111);

    auto image = qvtest::paintToImage (box);
    // The two points sampled here are used again for the tick and the dash, so both must start out
    // white.
    EXPECT_EQ (image.getPixelAt (11, 11), juce::Colours::white);
    EXPECT_EQ (image.getPixelAt (10, 10), juce::Colours::white);

    box.setState (ui::CheckBox::checked);
    image = qvtest::paintToImage (box);
    // The strokes are slanted and their edges blend with the white, so a limit on brightness is
    // used instead of an exact colour.
    EXPECT_LT (image.getPixelAt (11, 11).getBrightness(), 0.4f) << "on the tick's long stroke";
    EXPECT_LT (image.getPixelAt (7, 12).getBrightness(), 0.4f) << "on its short stroke";
    EXPECT_EQ (image.getPixelAt (4, 15), juce::Colours::white);

    box.setState (ui::CheckBox::mixed);
    image = qvtest::paintToImage (box);
    EXPECT_TRUE (qvtest::near (image.getPixelAt (10, 10), mark, 10)) << "the dash";
    EXPECT_TRUE (qvtest::near (image.getPixelAt (3, 9), mark, 10));
    // This point lies below the dash, which shows that the mixed state draws a bar and does not
    // fill the box.
    EXPECT_EQ (image.getPixelAt (11, 13), juce::Colours::white);
}
