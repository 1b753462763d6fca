/*
 * Drives the ruler and its viewport with made-up mouse events and checks host messages, labels,
 * scroll range and painted pixels. A rig adds bars to a score and builds a viewport over it;
 * presses go straight to the ruler, and the messages they cause collect in the tool's recorder.
 * Where a test needs an answer from the host it passes one in as JSON text, so the state before
 * and after the reply can be checked apart. Expected positions rest on the default zoom of 0.15625
 * pixels per tick, with bar 1 starting at x 0.
 */
#include "WindowTestSupport.h"
#include "tests/support/TestSupport.h"
#include "tools/oxt/model/Ids.h"
#include "tools/oxt/window/EditorViewportController.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace oxt;
using test::control;
using test::mouseAt;
using test::shift;

namespace
{
// At the default zoom a 4/4 bar is 160 pixels and a quarter 40.
constexpr float zoom = CameraState::defaultZoomX;
// Valid while the view is not scrolled: 1024 ticks, one 4/4 bar, times 0.15625 gives x 160.
float xOfTicks (int ticks) { return static_cast<float> (ticks) * zoom; }

/** A viewport with its ruler over a score of 4/4 bars, 800 x 200. */
struct Rig
{
    // Must run before ruler() or label() is used, since view is null until then. Hit points and
    // transport positions can be set before or after it.
    void build (std::initializer_list<Meter> meters = { { 4, 4 }, { 4, 4 }, { 4, 4 } }, int width = 800)
    {
        tool.addBars (meters);
        view = std::make_unique<viewport::EditorViewportController> (tool.transport, LaneContext (tool.score, camera, SnapSettings (state.getOrCreateSnapSettings())), tool);
        view->setBounds (0, 0, width, 200);
    }

    ruler::Ruler& ruler() { return view->ruler; }

    // Writes the node straight into the score's list, so no message reaches the recorder. The
    // caller picks the id, which need not match the place in the list.
    HitPoint addHitPoint (int id, int barId, int pos, const juce::String& label)
    {
        juce::ValueTree node (ids::HITPOINT);
        node.setProperty (ids::id, id, nullptr);
        node.setProperty (ids::barId, barId, nullptr);
        node.setProperty (ids::pos, pos, nullptr);
        node.setProperty (ids::label, label, nullptr);
        tool.score.getOrCreateHitPointList().getValueTree().appendChild (node, nullptr);
        return HitPoint (node);
    }

    // The index follows the hit point list, not the bars: in the drag test the label of bar 4 is
    // added first and is label 0. A reply can replace the labels, so fetch them again after one.
    HitPointLabelElem& label (size_t index) { return *ruler().getLabels().at (index); }

    void press (juce::Point<float> at, juce::ModifierKeys mods = {}) { ruler().mouseDown (mouseAt (ruler(), at, mods)); }
    void release (juce::Point<float> at, juce::ModifierKeys mods = {}) { ruler().mouseUp (mouseAt (ruler(), at, mods)); }
    void click (juce::Point<float> at, juce::ModifierKeys mods = {})
    {
        press (at, mods);
        release (at, mods);
    }
    void drag (juce::Point<float> from, juce::Point<float> to)
    {
        press (from);
        // The event also carries the press point, from which the ruler can tell how far the
        // pointer has moved.
        ruler().mouseDrag (mouseAt (ruler(), to, {}, from));
        release (to);
    }

    // The order of these members matters. The state is created from the tool's score, the camera
    // from the state, and the view is built on all of them. Destruction runs in reverse, so the
    // view goes first.
    test::WindowTool tool;
    KeyEditorState state { tool.score.getOrCreateScoreMetaData().getOrCreateKeyEditorState() };
    CameraState camera { state.getOrCreateCameraState() };
    std::unique_ptr<viewport::EditorViewportController> view;
};

struct Editor : ::testing::Test,
                Rig
{
};

struct ZoomRequests : ruler::RulerMsgListener
{
    void onRulerMsg (const ruler::RulerMsg& message) override { received.push_back (message); }
    std::vector<ruler::RulerMsg> received;
};
} // namespace

TEST_F (Editor, LowerStripeClicksScrubToTheBeatOrFreely)
{
    struct Case
    {
        Meter meter;
        int offset;
        juce::ModifierKeys mods;
        const char* scrubbedTo; // empty: nothing sent
    };
    // Without control the position drops to the beat at or below it. In 4/4 a beat is 256 ticks,
    // so 700 becomes 2 x 256 = 512; in 6/8 it is 128 ticks, which gives 5 x 128 = 640. Control
    // keeps the 700.
    const Case cases[] = {
        { { 4, 4 }, 700, {}, "1,512" },
        { { 4, 4 }, 700, control, "1,700" },
        { { 6, 8 }, 700, {}, "1,640" },
        { { 4, 4 }, 3 * 1024, {}, "" }, // the score's end: nothing
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.offset);
        // A new rig for each case starts with an empty recorder and its own first meter. The rig
        // that the fixture inherits is not built in this test.
        Rig rig;
        rig.build ({ c.meter, { 4, 4 }, { 4, 4 } });
        // y 20 is already the lower stripe.
        rig.click ({ xOfTicks (c.offset), 20.0f }, c.mods);
        const juce::String expected (c.scrubbedTo);
        EXPECT_EQ (rig.tool.records ("setPlayLinePos").joinIntoString ("|"), expected.isEmpty() ? "" : "setPlayLinePos " + expected);
        if (expected.isNotEmpty())
        {
            // The click moves the play-from mark too, not only the play line.
            EXPECT_EQ (rig.tool.transport.getPlayFromPoser().toString(), expected);
        }
    }
}

TEST_F (Editor, UpperStripeDragsRequestZoomAroundThePress)
{
    build();
    // This listener stores the requests without applying them, so both can be compared with the
    // same starting zoom.
    ZoomRequests requests;
    ruler().addListener (&requests);
    press ({ 100.0f, 10.0f });
    ruler().mouseDrag (mouseAt (ruler(), { 100.0f, 110.0f }, {}, juce::Point<float> (100.0f, 10.0f)));
    ruler().mouseDrag (mouseAt (ruler(), { 100.0f, -90.0f }, {}, juce::Point<float> (100.0f, 10.0f)));
    release ({ 100.0f, -90.0f });

    ASSERT_EQ (requests.received.size(), 2u);
    // 100 pixels below the press add 0.5 to the zoom of 0.15625, and 100 pixels above it take 0.5
    // off. The anchor is the press itself: x 100 divided by 0.15625 is tick 640.
    EXPECT_FLOAT_EQ (requests.received[0].zoomX, 0.65625f);
    EXPECT_FLOAT_EQ (requests.received[0].anchorDocX, 640.0f);
    EXPECT_FLOAT_EQ (requests.received[0].anchorViewX, 100.0f);
    EXPECT_EQ (requests.received[0].kind, ruler::RulerMsg::Kind::zoom);
    // Unclamped: the key editor decides what it applies.
    EXPECT_FLOAT_EQ (requests.received[1].zoomX, -0.34375f);
    EXPECT_EQ (ruler().getRulerTool().getGesture(), 0);
    EXPECT_TRUE (tool.recorder.sent.empty());
}

TEST_F (Editor, PlayFromButtonPlaysFromTheMarkOrStopsEvenUnderALabel)
{
    tool.transport.setPlayFromPoser ({ 2, 0 });
    addHitPoint (0, 2, 0, "Over the button");
    build();
    // The mark at bar 2 puts the button at x 160, where the label starts as well. At 5 pixels in,
    // the hit test reports something other than the button, yet the click still reaches the button
    // and leaves the label idle.
    const juce::Point<float> onButton (xOfTicks (1024) + 5.0f, 30.0f);
    ASSERT_NE (ruler().getObjectUnderMouse (onButton.x, onButton.y), &ruler().getPlayFromButton());

    click (onButton);
    ASSERT_FALSE (tool.recorder.sent.empty());
    const auto playFrom = tool.recorder.sent.back().arg;
    EXPECT_EQ (playFrom["transportAction"].toString(), "PlayFrom");
    EXPECT_EQ (static_cast<int> (playFrom["barId"]), 2);
    EXPECT_TRUE (tool.transport.isPlaying());

    // The same click now stops, because the transport is playing.
    click (onButton);
    EXPECT_EQ (tool.recorder.sent.back().arg["transportAction"].toString(), "Stop");
    EXPECT_FALSE (tool.transport.isPlaying());
    EXPECT_EQ (label (0).getMouseStatus(), HitPointLabelElem::Idle);
}

TEST_F (Editor, ShiftClickAddsAHitPointThatTheReplyOpens)
{
    build();
    click ({ xOfTicks (2048 + 300), 30.0f }, shift);
    EXPECT_EQ (tool.records().joinIntoString ("|"), "addHitPoint New hit point;3,300");
    // The label appears before the host has answered. The reply then brings the full list, which
    // takes the place of this first entry rather than adding to it.
    ASSERT_EQ (ruler().getLabels().size(), 1u);
    EXPECT_EQ (label (0).getHitPoint()->getValueTree()[ids::label].toString(), "New hit point");
    EXPECT_FLOAT_EQ (label (0).getViewX(), xOfTicks (2048 + 300));

    tool.answerLast (R"({"hitPointList": [{"id": 0, "bar": 3, "position": 300, "time": 5000, "label": "New hit point"}], "addedId": 0})");
    ASSERT_EQ (ruler().getLabels().size(), 1u);
    auto& added = label (0);
    EXPECT_EQ (static_cast<int> (added.getHitPoint()->getValueTree()[ids::id]), 0);
    EXPECT_TRUE (added.isOpen());
    ASSERT_NE (added.getForm(), nullptr);
    EXPECT_EQ (added.getForm()->getEditor().getText(), "New hit point");
    // All 13 characters of the name are selected, so that typing replaces it.
    EXPECT_EQ (added.getForm()->getEditor().getHighlightedRegion(), juce::Range<int> (0, 13));
    EXPECT_EQ (tool.playLineRequests, 1);

    // Unsnapped and not limited to the score: right of the end the last bar
    // runs on. A reply without "addedId" opens nothing.
    click ({ 500.0f, 30.0f }, shift);
    // 500 pixels are 3200 ticks. Bar 3 starts at 2048, which leaves 1152, more than the bar's own
    // length of 1024.
    EXPECT_EQ (tool.records ("addHitPoint")[1], "addHitPoint New hit point;3,1152");
    tool.answerLast (R"({"hitPointList": [{"id": 0, "bar": 3, "position": 300, "time": 5000, "label": "A"}, {"id": 1, "bar": 3, "position": 1152, "time": 9000, "label": "B"}]})");
    ASSERT_EQ (ruler().getLabels().size(), 2u);
    EXPECT_FALSE (label (0).isOpen() || label (1).isOpen());

    // A reply that comes after the ruler has gone is dropped.
    click ({ 100.0f, 30.0f }, shift);
    // The request is still open when the view goes, so the reply handler must cope with a ruler
    // that no longer exists. The reply holds an empty list; applying it would remove the three hit
    // points counted below.
    view.reset();
    tool.answerLast (R"({"hitPointList": [], "addedId": 0})");
    EXPECT_EQ (tool.score.getOrCreateHitPointList().getValueTree().getNumChildren(), 3);
}

TEST_F (Editor, TheFormRenamesDeletesAndKeepsANameTheHostWouldRefuse)
{
    addHitPoint (2, 2, 0, "Cue");
    build();
    click ({ 170.0f, 33.0f });
    auto* form = label (0).getForm();
    ASSERT_NE (form, nullptr);
    EXPECT_EQ (form->getEditor().getText(), "Cue");

    form->getEditor().setText ("Door slam");
    // Saving sends the id, the new name and an empty third field, the place where a drag puts the
    // new position. The form survives a save, so the return key can save a second name from the
    // same object.
    form->getSaveButton().onClick();
    form->getEditor().setText ("Door");
    form->getEditor().onReturnKey();
    EXPECT_EQ (tool.records().joinIntoString ("|"), "editHitPoint 2;Door slam;|editHitPoint 2;Door;");
    EXPECT_EQ (label (0).getHitPoint()->getValueTree()[ids::label].toString(), "Door");

    form->getEditor().setText ("Door; slam");
    // A name with a semicolon is not sent: the recorder still holds two messages, and the text
    // stays in the editor so that the user can change it.
    form->save();
    EXPECT_EQ (tool.recorder.sent.size(), 2u);
    EXPECT_EQ (form->getEditor().getText(), "Door; slam");

    form->getDeleteButton().onClick();
    EXPECT_EQ (tool.records ("deleteHitPoint").joinIntoString ("|"), "deleteHitPoint 2");
    // Deleting only sends the request. The label goes when the reply brings a list without it.
    EXPECT_EQ (ruler().getLabels().size(), 1u);
    tool.answerLast (R"({"hitPointList": []})");
    EXPECT_TRUE (ruler().getLabels().empty());
}

TEST_F (Editor, DraggingAnOpenLabelMovesItOnRelease)
{
    addHitPoint (1, 4, 0, "Cue");
    addHitPoint (0, 1, 0, "Start");
    tool.transport.setPlayFromPoser ({ 3, 0 }); // the button out of the way
    build ({ { 4, 4 }, { 4, 4 }, { 4, 4 }, { 4, 4 }, { 4, 4 } });
    // Bar 4 starts at x 480, so a press at x 490 falls on this label.
    auto& cue = label (0);

    // A closed label does not move.
    drag ({ 490.0f, 33.0f }, { 650.0f, 33.0f });
    EXPECT_TRUE (tool.recorder.sent.empty());
    // The press and release still act as a click and open the label, which the next drag depends
    // on.
    ASSERT_TRUE (cue.isOpen());

    press ({ 490.0f, 30.0f });
    ruler().mouseDrag (mouseAt (ruler(), { 650.0f, 30.0f }, {}, juce::Point<float> (490.0f, 30.0f)));
    EXPECT_EQ (cue.getMouseStatus(), HitPointLabelElem::Dragging);
    // The label keeps its distance to the pointer: 160 pixels of drag take it from 480 to 640, the
    // start of bar 5. The one message sent carries that place as 5,0.
    EXPECT_FLOAT_EQ (cue.viewBounds().getX(), 640.0f);
    release ({ 650.0f, 30.0f });
    EXPECT_EQ (tool.records().joinIntoString ("|"), "editHitPoint 1;Cue;5,0");
    EXPECT_EQ (cue.getMouseStatus(), HitPointLabelElem::Idle);
    EXPECT_FLOAT_EQ (cue.getViewX(), 640.0f);

    // A reply that re-creates the labels while one is held: the release
    // finds nothing to move.
    press ({ 650.0f, 30.0f });
    EXPECT_EQ (cue.getMouseStatus(), HitPointLabelElem::Pressed);
    // From here on cue refers to a label that has been replaced, so it must not be used again; the
    // test fetches label 1 anew.
    tool.answerLast (R"({"hitPointList": [{"id": 0, "bar": 5, "position": 0, "time": 8000, "label": "Cue"}, {"id": 1, "bar": 1, "position": 0, "time": 0, "label": "Start"}]})");
    ruler().mouseDrag (mouseAt (ruler(), { 700.0f, 30.0f }, {}, juce::Point<float> (650.0f, 30.0f)));
    release ({ 700.0f, 30.0f });
    EXPECT_EQ (tool.recorder.sent.size(), 1u);

    // Dropped where no bar is, the label goes back and nothing is sent.
    auto& start = label (1);
    click ({ 10.0f, 33.0f });
    ASSERT_TRUE (start.isOpen());
    drag ({ 10.0f, 30.0f }, { -40.0f, 30.0f });
    EXPECT_EQ (tool.recorder.sent.size(), 1u);
    EXPECT_FLOAT_EQ (start.getViewX(), 0.0f);
}

TEST_F (Editor, OpeningALabelClosesTheOthersAndAClickOutsideOnlyItsForm)
{
    addHitPoint (0, 2, 0, "A");
    addHitPoint (1, 3, 0, "B");
    build();
    click ({ 170.0f, 33.0f });
    ASSERT_TRUE (label (0).isOpen());
    click ({ 330.0f, 33.0f });
    EXPECT_FALSE (label (0).isOpen());
    EXPECT_EQ (label (0).getForm(), nullptr);
    ASSERT_TRUE (label (1).isOpen());

    // A press anywhere else in the application, the open label included.
    juce::Component::SafePointer<HitPointForm> form (label (1).getForm());
    // A SafePointer turns null when its component is deleted, which lets the test tell a form that
    // was let go from one that is gone. The label drops its form at once, but the object has to
    // live until its own mouseDown has returned, so the deletion waits in the message queue.
    form->mouseDown (mouseAt (ruler(), { 330.0f, 30.0f }));
    EXPECT_EQ (label (1).getForm(), nullptr);
    EXPECT_TRUE (label (1).isOpen());
    // Gone only once the press's callback has returned.
    EXPECT_NE (form.getComponent(), nullptr);
    ASSERT_TRUE (qvtest::runPostedMessages());
    EXPECT_EQ (form.getComponent(), nullptr);

    // Cancel closes the label too, its form again only afterwards.
    click ({ 170.0f, 33.0f });
    form = label (0).getForm();
    ASSERT_NE (form.getComponent(), nullptr);
    form->getCancelButton().onClick();
    EXPECT_FALSE (label (0).isOpen());
    EXPECT_NE (form.getComponent(), nullptr);
    // The form exists until the queue runs, so it has to be hidden straight away or it would stay
    // on screen over a closed label.
    EXPECT_FALSE (form->isVisible());
    ASSERT_TRUE (qvtest::runPostedMessages());
    EXPECT_EQ (form.getComponent(), nullptr);
}

TEST_F (Editor, HoverShowsThePreviewLabelStatusAndCursor)
{
    // Bar 3 starts at x 320 and the score ends at x 480, which decides the last two cases.
    addHitPoint (0, 3, 0, "A");
    build();
    auto& button = ruler().getPlayFromButton();
    auto& rulerTool = ruler().getRulerTool();
    struct Case
    {
        float x, y;
        juce::ModifierKeys mods;
        bool preview;
        cursors::Type cursor;
        HitPointLabelElem::MouseStatus labelStatus;
    };
    // At y 20 neither the preview nor the hit pointer shows, though a click there already scrubs;
    // with shift, y 21 is enough for the pointer. Shift swaps the preview for that cursor, while
    // control just hides it. Over a label the preview stays, and the label is hovered as well.
    const Case cases[] = {
        { 100.0f, 30.0f, {}, true, cursors::Normal, HitPointLabelElem::Idle },
        { 100.0f, 20.0f, {}, false, cursors::Normal, HitPointLabelElem::Idle },
        { 100.0f, 21.0f, shift, false, cursors::HitPointer, HitPointLabelElem::Idle },
        { 100.0f, 20.0f, shift, false, cursors::Normal, HitPointLabelElem::Idle },
        { 100.0f, 30.0f, control, false, cursors::Normal, HitPointLabelElem::Idle },
        { 330.0f, 33.0f, {}, true, cursors::Normal, HitPointLabelElem::Hovered },
        { 490.0f, 30.0f, {}, false, cursors::Normal, HitPointLabelElem::Idle }, // past the end
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.x) + "," + juce::String (c.y));
        // Each move starts from what the previous case left behind, so the ruler has to clear a
        // preview, cursor or hover as well as set it.
        ruler().mouseMove (mouseAt (ruler(), { c.x, c.y }, c.mods));
        EXPECT_EQ (button.isPreviewShown(), c.preview);
        EXPECT_EQ (rulerTool.getCursorType(), c.cursor);
        EXPECT_EQ (label (0).getMouseStatus(), c.labelStatus);
    }
    ruler().mouseMove (mouseAt (ruler(), { 100.0f, 30.0f }));
    // x 100 is tick 640, which the preview lowers to the beat at 512.
    EXPECT_EQ (button.getPreview().toString(), "1,512");
    ruler().mouseMove (mouseAt (ruler(), { 330.0f, 33.0f }));
    ruler().mouseExit (mouseAt (ruler(), { 330.0f, 33.0f }));
    EXPECT_FALSE (button.isPreviewShown());
    EXPECT_EQ (label (0).getMouseStatus(), HitPointLabelElem::Idle);
}

TEST_F (Editor, ScrollStaysWithinTheScoreAndTheScrollBarFollows)
{
    build ({ { 4, 4 }, { 4, 4 }, { 4, 4 } });
    int changes = 0;
    view->onViewChanged = [&changes]
    { ++changes; };
    // 780 visible pixels hold 4992 ticks, more than the score's 3072.
    view->setScrollX (500.0f, true);
    EXPECT_FLOAT_EQ (view->getScrollX(), 0.0f);
    EXPECT_EQ (view->getScrollBar().getCurrentRange(), juce::Range<double> (0.0, 3072.0));

    // The 17 new bars bring the score to 20 x 1024 = 20480 ticks while the view exists. The scroll
    // calls that follow must use the new length without a rebuild.
    for (int id = 4; id <= 20; ++id)
    {
        tool.score.getOrCreateBar (id);
        tool.score.setBarLength (id, 1024);
    }
    view->setScrollX (-50.0f, true);
    EXPECT_FLOAT_EQ (view->getScrollX(), 0.0f);
    view->setScrollX (1.0e6f, true);
    // The furthest scroll position still fills the view: 20480 - 4992 = 15488 ticks.
    EXPECT_FLOAT_EQ (view->getScrollX(), 20480.0f - 4992.0f);
    EXPECT_EQ (view->getScrollBar().getRangeLimit(), juce::Range<double> (0.0, 20480.0));
    EXPECT_EQ (view->getScrollBar().getCurrentRange(), juce::Range<double> (15488.0, 20480.0));

    changes = 0;
    // Stands for a user moving the scroll bar. Exactly one change may come out of it, so the
    // view's answer to the bar must not start a second round.
    view->getScrollBar().setCurrentRangeStart (1000.0, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (view->getScrollX(), 1000.0f);
    EXPECT_EQ (changes, 1);
    EXPECT_DOUBLE_EQ (view->getScrollBar().getCurrentRangeStart(), 1000.0);

    // 21 pixels or fewer count as one.
    view->setSize (21, 200);
    EXPECT_FLOAT_EQ (view->getVisibleWidth(), 1.0f);
    view->setScrollX (1.0e6f, true);
    // One visible pixel covers 1 / 0.15625 = 6.4 ticks, so the limit lies that far before the end.
    EXPECT_FLOAT_EQ (view->getScrollX(), 20480.0f - 1.0f / zoom);

    view->setZoomX (0.3125f);
    // At twice the default zoom 100 pixels are 320 ticks, and the 20480 ticks of the score are
    // 6400 pixels wide.
    EXPECT_FLOAT_EQ (view->viewXToDocX (100.0f), 100.0f / 0.3125f + view->getScrollX());
    EXPECT_FLOAT_EQ (view->getScoreViewWidth(), 20480.0f * 0.3125f);
}

TEST_F (Editor, ACameraThatWouldDivideByZeroReadsAsItsDefaults)
{
    struct Case
    {
        juce::var zoomX, scrollX;
    };
    // The first two rows pair a zero or negative zoom with a usable scroll position; in the last
    // two neither value is finite.
    const Case cases[] = {
        { 0.0, 100.0 },
        { -0.5, 100.0 },
        { std::nan (""), std::numeric_limits<double>::infinity() },
        { std::numeric_limits<double>::infinity(), std::nan ("") },
    };
    build();
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.zoomX.toString() + " " + c.scrollX.toString());
        // This tree shares its data with the camera, so the values below get in without passing
        // through the view's setters.
        auto tree = camera.getValueTree();
        tree.setProperty (ids::zoomX, c.zoomX, nullptr);
        tree.setProperty (ids::scrollX, c.scrollX, nullptr);
        // The default is put in when the value is read, not when it is stored. The check at the
        // end of the loop compares text, since NaN is not equal to itself.
        EXPECT_FLOAT_EQ (camera.getZoomX(), zoom);
        EXPECT_TRUE (std::isfinite (camera.getScrollX()));
        EXPECT_FLOAT_EQ (view->viewXToDocX (160.0f), 1024.0f + camera.getScrollX());
        view->setScrollX (100.0f, true);
        EXPECT_FLOAT_EQ (view->getScrollX(), 0.0f); // the score is shorter than the view
        // The zoom the score holds is left as it is.
        EXPECT_EQ (tree[ids::zoomX].toString(), c.zoomX.toString());
    }
}

TEST_F (Editor, ViewportPaintsThePlayLineItsDelayedFormAndHitPoints)
{
    build ({ { 4, 4 }, { 4, 4 }, { 4, 4 }, { 4, 4 }, { 4, 4 }, { 4, 4 }, { 4, 4 } }, 801);
    const juce::Colour green (0xff17c714);
    // Each call paints the view anew, so a check sees the state at that moment.
    auto pixel = [this] (int x)
    { return qvtest::paintToImage (*view).getPixelAt (x, 100); };

    tool.transport.setPlayLinePoser ({ 1, 512 });
    EXPECT_TRUE (qvtest::near (pixel (80), green));
    EXPECT_TRUE (qvtest::near (pixel (82), green));

    // Playing with a delay while the shown line trails the start.
    tool.transport.setPlayLineDelayMillis (100);
    tool.transport.play();
    tool.transport.setCurrentPlayStartedFrom ({ 2, 0 });
    // Play started at bar 2, x 160, but the play line is still at x 80. With a delay set, the line
    // at x 80 is drawn at alpha 0x33, a fifth of full, and the full line stands at the start.
    // Without a delay x 80 is full again.
    EXPECT_EQ (pixel (80).getAlpha(), 0x33);
    EXPECT_TRUE (qvtest::near (pixel (160), green));
    tool.transport.setPlayLineDelayMillis (0);
    EXPECT_TRUE (qvtest::near (pixel (80), green));
    tool.transport.stop();

    // x = width is not drawn; x = width - 1 is, cut at the edge.
    tool.transport.setPlayLinePoser ({ 6, 0 }); // x 800
    addHitPoint (0, 6, 0, "Edge");
    // At width 801, x 800 is the last column and shows the black edge of the hit point. At width
    // 800 the same position equals the width, so column 799 stays empty.
    EXPECT_TRUE (qvtest::near (pixel (800), juce::Colour (0xff000000)));
    view->setSize (800, 200);
    EXPECT_EQ (pixel (799).getAlpha(), 0);

    // A hit point over the play line covers it.
    view->setSize (801, 200);
    addHitPoint (1, 1, 512, "Over");
    tool.transport.setPlayLinePoser ({ 1, 512 });
    EXPECT_TRUE (qvtest::near (pixel (80), juce::Colour (0xff000000)));
    EXPECT_TRUE (qvtest::near (pixel (81), juce::Colour (0xfffcee21)));
    EXPECT_TRUE (qvtest::near (pixel (83), juce::Colour (0x66333333), 3));
}

TEST_F (Editor, RulerPaintsBarsRangerButtonAndLabels)
{
    addHitPoint (0, 3, 0, "Cue");
    build ({ { 4, 4 }, { 4, 4 }, { 4, 4 } });
    tool.score.setActiveRegionBars (1, 2);
    auto at = [this] (int x, int y)
    { return qvtest::paintToImage (ruler()).getPixelAt (x, y); };

    EXPECT_TRUE (qvtest::near (at (100, 10), juce::Colour (0xff222222)));
    // The score ends at x 480. Beyond it the ruler has no background, but the bottom line checked
    // below runs on to x 600.
    EXPECT_EQ (at (600, 10).getAlpha(), 0); // right of the score's end
    EXPECT_TRUE (qvtest::near (at (160, 10), juce::Colour (0xff646464))); // bar 2's line
    EXPECT_TRUE (qvtest::near (at (200, 25), juce::Colour (0xffc7d6f2))); // the ranger
    EXPECT_TRUE (qvtest::near (at (80, 36), juce::Colour (0xff666666))); // a beat tick
    EXPECT_TRUE (qvtest::near (at (600, 39), juce::Colour (0xff000000))); // the bottom line
    EXPECT_TRUE (qvtest::near (at (1, 22), juce::Colour (0xff006633))); // the button's body
    EXPECT_TRUE (qvtest::near (at (4, 30), juce::Colour (0xff95c11f))); // its play disc
    tool.transport.play();
    // Playing turns the disc from green to red and adds the white square, so both samples are
    // taken again.
    EXPECT_TRUE (qvtest::near (at (4, 30), juce::Colour (0xffe30613)));
    EXPECT_TRUE (qvtest::near (at (9, 30), juce::Colours::white)); // the stop square
    tool.transport.stop();

    ruler().getPlayFromButton().showPreview ({ 2, 0 });
    EXPECT_TRUE (qvtest::near (at (160, 30), juce::Colour (0xff95c11f)));

    // The label over the dark strip; its wheels, below the ruler, only while open.
    EXPECT_TRUE (qvtest::near (at (380, 30), juce::Colour (0xff222222).overlaidWith (HitPointLabelElem::kBgColor), 3));
    auto below = [this]
    {
        // The label is painted alone on a taller image, because its wheels lie below the ruler and
        // would be cut off in an image of the ruler. x 333 is 13 pixels into the label of bar 3,
        // which starts at x 320.
        return qvtest::paintToImage (500, 60, [this] (juce::Graphics& g)
                                     { label (0).paint (g); })
            .getPixelAt (333, 41);
    };
    EXPECT_EQ (below().getAlpha(), 0);
    click ({ 330.0f, 33.0f });
    EXPECT_TRUE (qvtest::near (below(), juce::Colour (0xff443e0a)));
}
