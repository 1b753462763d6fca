/*
 * Checks the scroll model ui::ScrollMgr, the bar ui::ScrollBar and its arrow button, first apart
 * and then joined. In the joined tests a drag makes the bar ask for a position, the model limits
 * it to its range, and the model's report sets the bar's position and sizes, which places the
 * thumb. Other tests use a bar alone, with its range or a property binding set by hand. Held
 * arrows run on a manual clock, so their timing is exact.
 */
#include "ui/widgets/ScrollBar.h"
#include "ui/widgets/ScrollMgr.h"

#include "tests/support/ManualClock.h"
#include "tests/ui/widgets/WidgetTestSupport.h"

#include <gtest/gtest.h>

namespace
{
// One report from the model. The defaulted comparison lets whole vectors be checked at once; it
// compares floats exactly, so the expected values must be exact as well.
struct Change
{
    float position, viewport, content;
    bool operator== (const Change&) const = default;
};

// Records each report of a model that has no bar. The callback captures this, so a Model must stay
// where it was built and not be copied or moved.
struct Model
{
    Model()
    {
        mgr.onChange = [this] (float p, float v, float c)
        { changes.push_back ({ p, v, c }); };
    }

    ui::ScrollMgr mgr;
    std::vector<Change> changes;
};

// The owner's wiring: the bar asks, the model answers, the bar follows.
struct Wired
{
    Wired (int height)
    {
        bar.setSize (20, height);
        // The bar's request goes only to the model. The thumb moves when the model reports back,
        // so a request that changes nothing leaves it in place.
        bar.onScroll = [this] (float p)
        { mgr.setScrollPos (p); };
        mgr.onChange = [this] (float p, float v, float c)
        {
            // The position is handed over before the two sizes, so whatever the setters lay out
            // already uses the new position.
            bar.scrollPos = p;
            bar.setViewPortSize (v);
            bar.setContentSize (c);
        };
    }

    ui::ScrollMgr mgr;
    ui::ScrollBar bar;
};
} // namespace

TEST (ScrollMgr, PositionIsClampedAndEachChangeReportedOnce)
{
    Model m;
    m.mgr.setContentSize (500);
    m.mgr.setViewPortSize (200);
    EXPECT_EQ (m.mgr.getMaximum(), 300.0f);
    // Setting the sizes has produced reports of its own; they are dropped so that the counts below
    // start from zero.
    m.changes.clear();

    m.mgr.setScrollPos (400);
    EXPECT_EQ (m.changes, (std::vector<Change> { { 300, 200, 500 } }));
    // Both calls end at 300, the second by clamping, so neither is a change.
    m.mgr.setScrollPos (300);
    m.mgr.setScrollPos (350);
    EXPECT_EQ (m.changes.size(), 1u) << "already at the maximum";

    // The maximum falls to 250 - 200 = 50 and pulls the position down from 300. The new size and
    // the new position arrive in one report, not two.
    m.mgr.setContentSize (250);
    EXPECT_EQ (m.changes.back(), (Change { 50, 200, 250 }));
    EXPECT_EQ (m.changes.size(), 2u);

    // Clamping -5 to 0 moves the position from 50 and makes the third report, the last one counted
    // below.
    m.mgr.setScrollPos (-5);
    EXPECT_EQ (m.mgr.getScrollPos(), 0.0f);

    m.mgr.setViewPortSize (200);
    EXPECT_EQ (m.changes.size(), 3u) << "the same size again changes nothing";
}

TEST (ScrollMgr, TheOrderOfTheSizeCallsDoesNotChangeTheResult)
{
    for (bool viewportFirst : { true, false })
    {
        SCOPED_TRACE (viewportFirst ? "viewport first" : "content first");
        Model m;
        m.mgr.setContentSize (500);
        m.mgr.setViewPortSize (200);
        m.mgr.setScrollPos (250);
        // A viewport of 600 is larger than the content of 500, so the maximum stops at 0 instead
        // of -100 and the position falls from 250 to 0. The last report must carry the same three
        // values in either order.
        if (viewportFirst)
        {
            m.mgr.setViewPortSize (600);
            m.mgr.setContentSize (500);
        }
        else
        {
            m.mgr.setContentSize (500);
            m.mgr.setViewPortSize (600);
        }
        EXPECT_EQ (m.mgr.getMaximum(), 0.0f);
        EXPECT_EQ (m.mgr.getScrollPos(), 0.0f);
        EXPECT_EQ (m.changes.back(), (Change { 0, 600, 500 }));
    }
}

TEST (ScrollBar, ThumbLengthAndPlaceFollowTheModel)
{
    struct Case
    {
        int height;
        float viewport, content, position;
        juce::Rectangle<int> thumb;
    };
    // Two 20 px buttons leave a track of 180 in a height of 220. The thumb takes 180 * 200 / 500 =
    // 72 of it and can travel 108, so position 150 of 300 puts it at 20 + 54 = 74. Its length is
    // at least 20 but never more than the track, which is why a height of 50 gives 10 and a height
    // of 30 gives 0.
    const Case cases[] = {
        { 220, 200, 500, 0, { 0, 20, 20, 72 } },
        { 220, 200, 500, 150, { 0, 74, 20, 72 } },
        { 220, 200, 500, 300, { 0, 128, 20, 72 } },
        { 220, 200, 100000, 0, { 0, 20, 20, 20 } }, // very long content
        { 50, 200, 500, 150, { 0, 20, 20, 10 } }, // track shorter than 20
        { 220, 200, 200, 0, { 0, 20, 20, 180 } }, // empty range
        { 30, 200, 500, 0, { 0, 20, 20, 0 } }, // no room for a track
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.height) + " " + juce::String (c.content) + " at " + juce::String (c.position));
        Wired w (c.height);
        w.mgr.setViewPortSize (c.viewport);
        w.mgr.setContentSize (c.content);
        w.mgr.setScrollPos (c.position);
        EXPECT_EQ (w.bar.getThumb().getBounds(), c.thumb);
        EXPECT_EQ (w.bar.getStartButton().getBounds(), juce::Rectangle<int> (0, 0, 20, 20));
        EXPECT_EQ (w.bar.getEndButton().getBounds(), juce::Rectangle<int> (0, c.height - 20, 20, 20));
    }
}

TEST (ScrollBar, ThumbDragAsksAndTheModelMovesIt)
{
    Wired w (220);
    w.mgr.setViewPortSize (200);
    w.mgr.setContentSize (500);
    std::vector<float> asked;
    // onScroll already belongs to the wiring, so the test listens on this second callback and
    // leaves the link to the model intact.
    w.bar.onScrollPosChanged = [&asked] (float p)
    { asked.push_back (p); };

    auto& thumb = w.bar.getThumb();
    // The events are made relative to the thumb but handed to the bar, whose handlers do the
    // dragging.
    w.bar.mouseDown (qvtest::mouseEventAt (thumb, { 10, 6 }));
    // 54 px down the travel of 108 is half of 300.
    w.bar.mouseDrag (qvtest::mouseEventAt (thumb, { 10, 60 }, juce::Point<float> (10, 6)));
    EXPECT_EQ (asked.back(), 150.0f);
    EXPECT_EQ (w.mgr.getScrollPos(), 150.0f);
    EXPECT_EQ (thumb.getY(), 74);

    // 394 px down is far past the travel of 108, so the request stops at 300. The drag of 406 px
    // upwards stops at 0 in the same way.
    w.bar.mouseDrag (qvtest::mouseEventAt (thumb, { 10, 400 }, juce::Point<float> (10, 6)));
    EXPECT_EQ (asked.back(), 300.0f) << "past the end asks for the maximum";
    w.bar.mouseDrag (qvtest::mouseEventAt (thumb, { 10, -400 }, juce::Point<float> (10, 6)));
    EXPECT_EQ (asked.back(), 0.0f);
}

TEST (ScrollBar, ArrowsStepTwentyFiveScaledWithinTheRange)
{
    ui::ScrollBar bar;
    bar.setSize (20, 200);
    // No model is attached, so the test supplies the range and sets the position afresh before
    // each press.
    bar.maxScrollPos = 100.0f;
    std::vector<std::string> calls;
    bar.onScroll = [&calls] (float p)
    { calls.push_back ("scroll " + std::to_string ((int) p)); };
    bar.onScrollPosChanged = [&calls] (float p)
    { calls.push_back ("changed " + std::to_string ((int) p)); };

    bar.scrollPos = 90.0f;
    qvtest::pressAt (bar.getEndButton(), { 5, 5 });
    qvtest::releaseAt (bar.getEndButton(), { 5, 5 }, { 5, 5 });
    bar.scrollPos = 10.0f;
    bar.stepScale = 0.2f;
    qvtest::pressAt (bar.getStartButton(), { 5, 5 });
    qvtest::releaseAt (bar.getStartButton(), { 5, 5 }, { 5, 5 });
    bar.scrollPos = 10.0f;
    bar.stepScale = 1.0f;
    qvtest::pressAt (bar.getStartButton(), { 5, 5 });
    qvtest::releaseAt (bar.getStartButton(), { 5, 5 }, { 5, 5 });

    // 90 + 25 is cut to 100, 10 - 25 * 0.2 gives 5, and 10 - 25 is raised to 0. The order within
    // each pair matters too: the end arrow calls onScroll first, the start arrow calls
    // onScrollPosChanged first.
    EXPECT_EQ (calls, (std::vector<std::string> { "scroll 100", "changed 100", "changed 5", "scroll 5", "changed 0", "scroll 0" }));
}

// A bar bound to a property follows it: the getter's answer becomes the
// position and moves the thumb; other properties, or no getter, move nothing.
TEST (ScrollBar, ABoundPropertyMovesTheThumbToWhatTheGetterAnswers)
{
    ui::ScrollBar bar;
    bar.setSize (20, 200);
    bar.setContentSize (400.0f);
    bar.setViewPortSize (100.0f);
    const juce::Identifier offset ("offset"), other ("other");
    juce::ValueTree tree ("VIEW");
    // The getter doubles the property, so 150 must give 300. A bar that took the raw value would
    // show 150.
    bar.bindScrollPos (tree, offset, [&tree, offset] { return (float) tree[offset] * 2.0f; });

    const auto thumbAtTop = bar.getThumb().getY();
    tree.setProperty (other, 50, nullptr);
    EXPECT_EQ (bar.scrollPos, 0.0f);
    tree.setProperty (offset, 150, nullptr);
    EXPECT_EQ (bar.scrollPos, 300.0f);
    EXPECT_GT (bar.getThumb().getY(), thumbAtTop);

    // A child's property of the same name is not the bound one: the thumb
    // stays where the position put it, even once the getter answers anew.
    juce::ValueTree lane ("LANE");
    tree.appendChild (lane, nullptr);
    float answer = 300.0f;
    bar.bindScrollPos (tree, offset, [&answer] { return answer; });
    answer = 40.0f;
    // A juce::ValueTree also tells its listeners about changes in its children, so the bar has to
    // compare the tree as well as the property name. A wrong match would show as 40.
    lane.setProperty (offset, 20, nullptr);
    EXPECT_EQ (bar.scrollPos, 300.0f);

    bar.bindScrollPos (tree, offset, nullptr);
    tree.setProperty (offset, 10, nullptr);
    EXPECT_EQ (bar.scrollPos, 300.0f);
}

TEST (ScrollBar, HeldArrowWaitsHalfASecondThenRepeatsOnEveryTick)
{
    ui::ScrollBarButton button (ui::ScrollBarButton::towardsEnd);
    button.setSize (20, 20);
    // Time moves only when the test advances it, so no step can come early or late and nothing has
    // to sleep.
    const auto clock = std::make_shared<qvtest::ManualClock>();
    button.setClock (clock);
    int steps = 0;
    button.onStep = [&steps]
    { ++steps; };

    qvtest::pressAt (button, { 5, 5 });
    EXPECT_EQ (steps, 1) << "once at the press";
    EXPECT_TRUE (button.isRepeating());
    clock->advance (499);
    EXPECT_EQ (steps, 1) << "nothing in the first half second";
    clock->advance (201); // the ticks at 500, 550 ... 700
    EXPECT_EQ (steps, 6);
    qvtest::releaseAt (button, { 5, 5 }, { 5, 5 });
    EXPECT_FALSE (button.isRepeating());
    clock->advance (1000);
    EXPECT_EQ (steps, 6) << "released, it steps no more";

    steps = 0;
    qvtest::pressAt (button, { 5, 5 });
    clock->advance (300);
    qvtest::releaseAt (button, { 5, 5 }, { 5, 5 });
    EXPECT_EQ (steps, 1) << "a short click steps once";

    // This button has neither a clock nor a callback, and a press must still leave it idle.
    ui::ScrollBarButton idle (ui::ScrollBarButton::towardsStart);
    qvtest::pressAt (idle, { 5, 5 });
    EXPECT_FALSE (idle.isRepeating()) << "without onStep a press does nothing";
}

TEST (ScrollBar, PaintsTheThumbOnTheDarkBar)
{
    Wired w (220);
    w.mgr.setViewPortSize (200);
    w.mgr.setContentSize (500);
    w.mgr.setScrollPos (150);
    const auto image = qvtest::paintToImage (w.bar);

    // The thumb spans y from 74 to 145, so y = 60 lies between the start button and the thumb.
    EXPECT_TRUE (qvtest::near (image.getPixelAt (10, 60), juce::Colour (0xff333333))) << "the bar above the thumb";
    EXPECT_TRUE (qvtest::near (image.getPixelAt (6, 100), juce::Colour (0xff666666), 8)) << "the thumb's body";
    EXPECT_TRUE (qvtest::near (image.getPixelAt (10, 74 + 32), juce::Colour (0xff666666).interpolatedWith (juce::Colours::white, 0x33 / 255.0f), 8)) << "a grip line";
    EXPECT_TRUE (qvtest::near (image.getPixelAt (10, 5), juce::Colour (0xffdddddd), 8)) << "the start arrow";
    // x = 19 is the bar's last column. Black at 0x66 / 255 = 0.4 takes the bar's 51 down to about
    // 31.
    EXPECT_TRUE (qvtest::near (image.getPixelAt (19, 100), juce::Colour (0xff333333).interpolatedWith (juce::Colours::black, 0x66 / 255.0f), 8)) << "the thumb's shadow";
}
