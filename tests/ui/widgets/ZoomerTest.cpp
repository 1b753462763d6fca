#include "ui/gui/Zoomer.h"

#include "tests/ui/widgets/WidgetTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
constexpr float pi = juce::MathConstants<float>::pi;

// A horizontal wheel 210 wide: a diameter of 200.
struct Wheel
{
    Wheel()
    {
        zoomer.setSize (210, 20);
        zoomer.onChange = [this] (float v)
        { reported.push_back (v); };
    }

    void dragBy (float dx, float y = 10.0f)
    {
        qvtest::dragTo (zoomer, { 100.0f + dx, y }, { 100.0f, 10.0f });
    }

    gui::Zoomer zoomer;
    std::vector<float> reported;
};

bool hasPixel (const juce::Image& image, juce::Colour colour)
{
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (qvtest::near (image.getPixelAt (x, y), colour, 6))
                return true;
    return false;
}

int bandCentreX (const juce::Image& image, juce::Colour colour)
{
    int sum = 0, n = 0;
    for (int x = 0; x < image.getWidth(); ++x)
        if (qvtest::near (image.getPixelAt (x, 10), colour, 6))
            sum += x, ++n;
    return n > 0 ? sum / n : -1;
}
} // namespace

TEST (Zoomer, AnglesFollowEachSideOfTheMiddle)
{
    struct Case
    {
        float minimum, maximum, middle, value, angle;
    };
    const Case cases[] = {
        { 0, 100, 50, 50, 0 },
        { 0, 100, 50, 0, -0.4f * pi },
        { 0, 100, 50, 100, 0.4f * pi },
        { 0, 100, 50, 25, -0.2f * pi },
        { -1, 1, 0.5f, 0.75f, 0.2f * pi }, // short upper side
        { -1, 1, 0.5f, -0.25f, -0.2f * pi }, // long lower side
        { 0, 100, 100, 40, -0.24f * pi }, // middle at the maximum
        { 0, 100, 100, 100, 0 },
        { 0, 100, 0, 0, 0 }, // middle at the minimum
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.minimum) + ".." + juce::String (c.maximum) + " middle " + juce::String (c.middle) + " value " + juce::String (c.value));
        gui::Zoomer zoomer;
        zoomer.setValueRange (c.minimum, c.maximum, c.middle);
        EXPECT_NEAR (zoomer.valueAngle (c.value), c.angle, 1e-5f);
    }
}

TEST (Zoomer, EightPixelsOfDragTurnOneRib)
{
    Wheel wheel;
    EXPECT_FLOAT_EQ (wheel.zoomer.getDiameter(), 200.0f);
    EXPECT_FLOAT_EQ (wheel.zoomer.getRibAngle(), 2.0f * std::asin (8.0f / 200.0f));

    wheel.zoomer.setValue (50.0f);
    qvtest::pressAt (wheel.zoomer, { 100, 10 });
    EXPECT_TRUE (wheel.reported.empty()) << "a press reports nothing";
    for (int ribs : { 1, 3, -2 })
    {
        SCOPED_TRACE (ribs);
        wheel.dragBy (8.0f * static_cast<float> (ribs));
        EXPECT_NEAR (wheel.zoomer.valueAngle (wheel.zoomer.getValue()), static_cast<float> (ribs) * wheel.zoomer.getRibAngle(), 1e-5f);
        EXPECT_EQ (wheel.reported.back(), wheel.zoomer.getValue());
    }

    gui::Zoomer upright;
    upright.setVertical (true);
    upright.setSize (20, 210);
    upright.setValue (50.0f);
    qvtest::pressAt (upright, { 10, 100 });
    qvtest::dragTo (upright, { 10, 92 }, { 10, 100 });
    EXPECT_NEAR (upright.valueAngle (upright.getValue()), upright.getRibAngle(), 1e-5f) << "dragging up turns towards the maximum";
}

TEST (Zoomer, OffCentreMiddleGivesEachSideItsOwnSlope)
{
    Wheel wheel;
    wheel.zoomer.setValueRange (-1.0f, 1.0f, 0.5f);
    // Starting half-way up each side, no movement gives f = 0.5 and -0.5.
    for (auto [start, expected] : { std::pair { 0.75f, 0.75f }, std::pair { -0.25f, -0.25f } })
    {
        wheel.zoomer.setValue (start);
        qvtest::pressAt (wheel.zoomer, { 100, 10 });
        wheel.dragBy (0.0f);
        EXPECT_FLOAT_EQ (wheel.zoomer.getValue(), expected);
    }

    wheel.zoomer.setValue (0.5f);
    qvtest::pressAt (wheel.zoomer, { 100, 10 });
    wheel.dragBy (80.0f);
    const float up = wheel.zoomer.getValue() - 0.5f;
    wheel.dragBy (-80.0f);
    const float downSide = 0.5f - wheel.zoomer.getValue();
    EXPECT_NEAR (downSide, 3.0f * up, 1e-4f) << "the lower side is three times as long";

    wheel.dragBy (10000.0f);
    EXPECT_EQ (wheel.zoomer.getValue(), 1.0f);
    wheel.dragBy (-10000.0f);
    EXPECT_EQ (wheel.zoomer.getValue(), -1.0f);
}

TEST (Zoomer, DraggingOutOfReachSnapsToTheMiddleAndComingBackResumes)
{
    juce::ValueTree tree ("VIEW");
    Wheel wheel;
    wheel.zoomer.attachProperty (tree, "zoom");
    wheel.zoomer.setValue (50.0f);
    qvtest::pressAt (wheel.zoomer, { 100, 10 });
    wheel.dragBy (16.0f);
    const float turned = wheel.zoomer.getValue();
    EXPECT_GT (turned, 50.0f);

    for (float y : { -21.0f, 41.0f })
    {
        SCOPED_TRACE (y);
        wheel.dragBy (16.0f, y);
        EXPECT_EQ (wheel.zoomer.getValue(), 50.0f);
        EXPECT_EQ (wheel.reported.back(), 50.0f);
        EXPECT_EQ (static_cast<float> (tree["zoom"]), 50.0f);
    }
    wheel.dragBy (16.0f, -19.0f);
    EXPECT_EQ (wheel.zoomer.getValue(), turned) << "within reach again, from the drag start";
}

TEST (Zoomer, BindingWritesWhatItIsGivenAndShowsWhatOthersWrite)
{
    juce::ValueTree tree ("VIEW");
    tree.setProperty ("zoom", 250.0, nullptr);
    Wheel wheel;
    wheel.zoomer.attachProperty (tree, "zoom");
    EXPECT_EQ (wheel.zoomer.getValue(), 100.0f) << "clamped when attached";

    wheel.zoomer.setValueAndTrigger (150.0f);
    EXPECT_EQ (wheel.zoomer.getValue(), 100.0f);
    EXPECT_EQ (static_cast<float> (tree["zoom"]), 150.0f);
    EXPECT_EQ (wheel.reported.back(), 150.0f);

    tree.setProperty ("zoom", -30.0, nullptr);
    EXPECT_EQ (wheel.zoomer.getValue(), -30.0f) << "shown as is until the next drag";
    tree.setProperty ("other", 10.0, nullptr);
    EXPECT_EQ (wheel.zoomer.getValue(), -30.0f);

    // The listener hears the bound node's children too; a child's property
    // of the same name once moved the wheel to the child's value.
    juce::ValueTree child ("LANE");
    tree.appendChild (child, nullptr);
    child.setProperty ("zoom", 12.0, nullptr);
    EXPECT_EQ (wheel.zoomer.getValue(), -30.0f) << "a child's property of the same name";

    juce::ValueTree other ("OTHER");
    wheel.zoomer.attachProperty (other, "zoom");
    tree.setProperty ("zoom", 77.0, nullptr);
    EXPECT_EQ (wheel.zoomer.getValue(), 0.0f) << "the earlier tree is dropped";
}

TEST (Zoomer, BandIsGreenAtTheMiddleAndRedOffIt)
{
    Wheel wheel;
    const juce::Colour green (0xff5eb273), red (0xffdd1111);

    wheel.zoomer.setValue (50.0f);
    auto image = qvtest::paintToImage (wheel.zoomer);
    EXPECT_NEAR (bandCentreX (image, green), 105, 2) << "the wheel's centre";
    EXPECT_FALSE (hasPixel (image, red));
    EXPECT_TRUE (qvtest::near (image.getPixelAt (1, 10), juce::Colour (0xff333333)));
    EXPECT_TRUE (qvtest::near (image.getPixelAt (4, 10), juce::Colour (0xff111111))) << "the frame";

    wheel.zoomer.setValue (25.0f);
    image = qvtest::paintToImage (wheel.zoomer);
    EXPECT_FALSE (hasPixel (image, green));
    // The band is as wide as its rib plus the x inset.
    const float expected = 6.0f + 100.0f * (1.0f + std::sin (-0.2f * pi));
    EXPECT_NEAR (bandCentreX (image, red), expected, 3.0f);
}

TEST (Zoomer, DegenerateWheelsPaintWithoutDividingByZero)
{
    struct Case
    {
        int width;
        float minimum, maximum, middle, value;
    };
    const Case cases[] = {
        { 15, 0, 100, 50, 70 }, // axis below 18 px
        { 18, 0, 100, 50, 50 },
        { 5, 0, 100, 50, 20 },
        { 100, 0, 100, 100, 30 }, // middle at an end
        { 100, 0, 100, 0, 30 },
        { 100, 5, 5, 5, 5 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.width);
        gui::Zoomer zoomer;
        zoomer.setValueRange (c.minimum, c.maximum, c.middle);
        zoomer.setSize (c.width, 20);
        zoomer.setValue (c.value);
        EXPECT_TRUE (std::isfinite (zoomer.getRibAngle()));
        EXPECT_TRUE (std::isfinite (zoomer.valueAngle (c.value)));

        qvtest::pressAt (zoomer, { 2, 10 });
        qvtest::dragTo (zoomer, { 30, 10 }, { 2, 10 });
        EXPECT_TRUE (std::isfinite (zoomer.getValue()));
        EXPECT_GE (zoomer.getValue(), c.minimum);
        EXPECT_LE (zoomer.getValue(), c.maximum);

        const auto image = qvtest::paintToImage (zoomer);
        EXPECT_TRUE (qvtest::near (image.getPixelAt (0, 0), juce::Colour (0xff333333)));
    }
}
