/*
 * Checks a KeyEditor that is never put on the desktop: its layout, zoom, scrolling, wheel input
 * and the lanes it switches on under the staves. The editor of an Editor fixture is built at the
 * first editor() call, so whatever it should read at its start has to be written before that call.
 * Later changes go through the score, the tempo state or a wheel event handed straight to
 * mouseWheelMove, and the assertions follow at once, with no message loop turn between. Horizontal
 * positions are in ticks or pixels: the base zoom is 0.15625 pixels a tick, which makes a bar of
 * 1024 ticks 160 pixels wide, and the zoom ratio multiplies that.
 */
#include "FakeOxtera.h"

#include "tools/oxt/automation/AuMod.h"
#include "tools/oxt/model/Ids.h"
#include "tools/oxt/window/KeyEditor.h"

#include <gtest/gtest.h>

using namespace oxt;

namespace
{
// The tool keeps one state tree, so the editor's tempo state is the test's.
struct Tools : test::FakeOxtera
{
    OxtState getOxtState() override { return OxtState (oxtState); }
    // Counted so that a test can tell one request per opening of the tray from a request on every
    // change of the tempo state.
    void requestTempoCurveAfterTrayOpened() override { ++tempoRequests; }

    juce::ValueTree oxtState { "OXT_STATE" };
    int tempoRequests = 0;
};

// Forty bars of 1024 ticks, `staves` staves and an audio track; the editor is
// built on first use, 800 x 600.
struct Editor
{
    // Fills the score only, 40 x 1024 = 40960 ticks in all. Staff ids run from 1, and the audio
    // track comes after the staves, so the first row is a staff's.
    explicit Editor (int staves = 1)
    {
        for (int id = 1; id <= 40; ++id)
        {
            tools.score.getOrCreateBar (id);
            tools.score.setBarLength (id, 1024);
        }
        for (int id = 1; id <= staves; ++id)
            tools.score.getOrCreateStaff (id);
        tools.score.addAudioTrack ("Audio");
    }

    // A size is needed before any position is read: with 800 x 600 the viewport is 680 pixels
    // wide, which the scroll and margin figures below rely on.
    KeyEditor& editor()
    {
        if (built == nullptr)
        {
            built = std::make_unique<KeyEditor> (KeyEditorContext (tools.score, styles), tools.transport, tools);
            built->setSize (800, 600);
        }
        return *built;
    }

    OxtTempoState tempo() { return tools.getOxtState().getOrCreateTempoState(); }

    float playLineViewX() { return editor().getViewport().poserToViewX (tools.transport.getPlayLinePoser()); }

    // A view x and the tick that lies under it. Take it before a zoom and hand it to
    // expectPlayLineAt afterwards, since the zoom changes the mapping between the two.
    struct Anchor
    {
        float viewX, docX;
    };
    Anchor playLineAnchor()
    {
        const float viewX = playLineViewX();
        return { viewX, editor().getViewport().viewXToDocX (viewX) };
    }

    // The camera keeps the same tick under the play line's view x; the lanes
    // draw from a whole-tick scroll, so on screen it may move by half a tick.
    void expectPlayLineAt (Anchor anchor)
    {
        auto& viewport = editor().getViewport();
        const float viewX = anchor.viewX;
        EXPECT_NEAR (viewport.viewXToDocX (viewX), anchor.docX, 0.01f);
        // The width of one pixel in ticks turns half a tick into pixels: 6.4 ticks a pixel at the
        // base zoom give 0.078 pixels, while ratio 10 has 0.64 ticks a pixel and gives 0.78. A
        // fixed tolerance would be too strict when zoomed in or too loose when zoomed out.
        const float halfTick = 0.5f / viewport.viewWidthToDocWidth (1.0f);
        EXPECT_NEAR (playLineViewX(), viewX, halfTick + 0.001f);
    }

    // The grid of the first lane that is not audio. It needs a fixture with at least one staff, as
    // there is no grid to return otherwise.
    juce::Component& firstGrid()
    {
        juce::Component* grid = nullptr;
        editor().getTracksArea().forEachLane ([&] (TrackLane& lane)
                                              {
                                                  if (grid == nullptr && ! lane.getTrack().isAudio())
                                                      grid = &lane.getRollPort().getGrid();
                                              });
        return *grid;
    }

    // Each event gets a time of its own: the editor drops a repeat of the
    // very same event.
    void wheel (juce::Component& over, juce::ModifierKeys mods, float deltaX, float deltaY)
    {
        const juce::Time time (++clock);
        const juce::MouseEvent e (juce::Desktop::getInstance().getMainMouseSource(), {}, mods, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &over, &over,
                                  time, {}, time, 0, false);
        // Both deltas are set by hand and the event's position stays at zero, so the component
        // passed as `over` and the modifiers are what tell one wheel case from another.
        juce::MouseWheelDetails details {};
        details.deltaX = deltaX;
        details.deltaY = deltaY;
        editor().mouseWheelMove (e, details);
    }

    Staff staff (int id) { return Staff (tools.score.getOrCreateStaff (id)); }
    // Reads the stored property as text, so the tests compare the very word kept in the score.
    // Asking for it creates the staff's metadata if there was none.
    juce::String showLane (int id) { return staff (id).getOrCreateStaffMetaData().getValueTree()[ids::showLane].toString(); }

    Tools tools;
    TrackStyleSvc styles;
    // Declared after the tools and styles it is built from, so it is destroyed before them.
    std::unique_ptr<KeyEditor> built;
    juce::int64 clock = 1000;
};

// Control here means Ctrl and Alt held together, and Command means Ctrl alone; the tests rely on
// the editor telling the two apart.
const juce::ModifierKeys control (juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::altModifier);
const juce::ModifierKeys command (juce::ModifierKeys::ctrlModifier);
const juce::ModifierKeys shift (juce::ModifierKeys::shiftModifier);
} // namespace

TEST (KeyEditor, LaysOutItsPartsAndSizesTheTrayByItsPosition)
{
    struct Case
    {
        const char* position;
        int trayHeight;
    };
    // The viewport is 570 high: bottom 510, middle 200 + 310 / 2, else 200.
    for (const auto& c : { Case { "T", 200 }, Case { "M", 355 }, Case { "B", 510 }, Case { "", 200 }, Case { "X", 200 } })
    {
        SCOPED_TRACE (c.position);
        Editor f;
        // Set as a raw property so that an empty or unknown letter can be tried as well; both fall
        // back to the height of 200.
        f.tempo().getValueTree().setProperty (ids::togglePosition, c.position, nullptr);
        f.tempo().setShow (OxtTempoState::Shown);
        auto& e = f.editor();

        // The numbers add up from fixed strips: 800 less 100 on the left and the 20 pixel scroll
        // bar leaves 680 for the viewport, and 600 less 70 above and 20 below leaves 510 for the
        // tracks.
        EXPECT_EQ (e.getMainToolbar().getBounds(), juce::Rectangle<int> (100, 0, 800, 30));
        EXPECT_EQ (e.getViewport().getBounds(), juce::Rectangle<int> (100, 30, 680, 570));
        EXPECT_EQ (e.getTempoTab().getBounds(), juce::Rectangle<int> (0, 50, 100, 20));
        EXPECT_EQ (e.getTempoTray().getBounds(), juce::Rectangle<int> (0, 70, 780, c.trayHeight));
        EXPECT_EQ (e.getTracksArea().getBounds(), juce::Rectangle<int> (0, 70, 780, 510));
        EXPECT_EQ (e.getVScrollBar().getBounds(), juce::Rectangle<int> (780, 70, 20, 510));
        EXPECT_EQ (e.getVZoomer().getBounds(), juce::Rectangle<int> (780, 30, 20, 40));
        EXPECT_EQ (e.getHZoomer().getBounds(), juce::Rectangle<int> (700, 580, 100, 20));
        // The rows start under the tray.
        EXPECT_EQ (e.getTracksArea().getLayout().rows.front().viewTop, c.trayHeight);
    }
}

// Everything after the first line of checks changes the model behind a built editor, which has to
// catch up by itself. The tray's height moves the first row down and back, 0 to 200 to 0, and
// hiding the tray adds no second curve request.
TEST (KeyEditor, FollowsTheTempoStateAndTheTrackList)
{
    Editor f;
    auto& e = f.editor();
    EXPECT_FALSE (e.getTempoTray().isVisible());
    EXPECT_EQ (e.getTracksArea().getLayout().rows.front().viewTop, 0);
    EXPECT_EQ (e.getTracksArea().getLanesColumn().getNumTracks(), 2);

    f.tempo().setShow (OxtTempoState::Shown);
    EXPECT_TRUE (e.getTempoTray().isVisible());
    EXPECT_EQ (f.tools.tempoRequests, 1);
    EXPECT_EQ (e.getTracksArea().getLayout().rows.front().viewTop, 200);

    f.tempo().setToggleSizePosition (OxtTempoState::Bottom);
    EXPECT_EQ (e.getTempoTray().getHeight(), 510);

    f.tempo().setShow (OxtTempoState::Hidden);
    EXPECT_FALSE (e.getTempoTray().isVisible());
    EXPECT_EQ (f.tools.tempoRequests, 1);
    EXPECT_EQ (e.getTracksArea().getLayout().rows.front().viewTop, 0);

    f.tools.score.getOrCreateStaff (2);
    EXPECT_EQ (e.getTracksArea().getLanesColumn().getNumTracks(), 3);

    // A bar taken away shortens the horizontal scroll range; the window's
    // first width is the score's width plus the editor's margins.
    auto& range = e.getViewport().getScrollBar();
    EXPECT_EQ (range.getMaximumRangeLimit(), 40 * 1024);
    auto bars = f.tools.score.getBarList();
    bars.removeChild (bars.getNumChildren() - 1, nullptr);
    EXPECT_EQ (range.getMaximumRangeLimit(), f.tools.score.getTotalTicks());
    // The line above compares two values that would also agree if the bar had not gone, so this
    // one proves that the total did shrink.
    EXPECT_LT (f.tools.score.getTotalTicks(), 40 * 1024);
    // The 120 is the 100 pixels left of the viewport plus the 20 of the scroll bar, the same
    // margins that turn 800 into 680.
    EXPECT_EQ (e.calcInitialWidth (0), juce::roundToIntAccurate (e.getViewport().getScoreViewWidth()) + 120);
}

TEST (KeyEditor, OpensAtTheStoredZoomOrTheBaseZoom)
{
    struct Case
    {
        std::optional<float> stored;
        float ratio;
    };
    for (const auto& c : { Case { std::nullopt, 1.0f }, Case { 0.3125f, 2.0f }, Case { 0.078125f, 0.5f } })
    {
        Editor f;
        // The stored zoom is in pixels a tick, not a ratio: 0.3125 / 0.15625 gives 2 and 0.078125
        // / 0.15625 gives 0.5. With nothing stored, the camera reads as the base zoom once the
        // editor is built.
        auto camera = f.tools.score.getOrCreateScoreMetaData().getOrCreateKeyEditorState().getOrCreateCameraState();
        if (c.stored)
            camera.setZoomX (*c.stored);
        auto& e = f.editor();
        EXPECT_FLOAT_EQ (e.getZoomRatioX(), c.ratio);
        EXPECT_FLOAT_EQ (e.getHZoomer().getValue(), c.ratio);
        EXPECT_FLOAT_EQ (camera.getZoomX(), 0.15625f * c.ratio);
    }
}

TEST (KeyEditor, ZoomKeepsThePlayLineInPlaceWithinTheRatioRange)
{
    struct Case
    {
        float requested, applied;
    };
    constexpr float most = KeyEditor::maxZoomRatioX;
    for (const auto& c : { Case { 1.5f, 1.5f }, Case { 0.1f, 0.2f }, Case { most, most }, Case { most + 1.0f, most }, Case { 0.5f, 0.5f } })
    {
        SCOPED_TRACE (c.requested);
        Editor f;
        f.tools.transport.setPlayLinePoser (Poser (21, 0)); // tick 20480
        auto& e = f.editor();
        // Bar 21 starts at 20 x 1024 = 20480, so the play line stands (20480 - 18432) x 0.15625 =
        // 320 pixels into the view. Even at the lowest ratio the scroll has room to keep it there:
        // 0.2 needs 20480 - 320 / 0.03125 = 10240 and shows 21760 ticks, ending at 32000 of 40960.
        // Nearer either end of the score, the scroll limits could move the line.
        e.getViewport().setScrollX (18432.0f, true);
        const auto before = f.playLineAnchor();
        ASSERT_FLOAT_EQ (before.viewX, 320.0f);

        e.setZoomRatioXWithPlayLineAnchor (c.requested);
        EXPECT_FLOAT_EQ (e.getZoomRatioX(), c.applied);
        EXPECT_FLOAT_EQ (f.tools.score.getOrCreateScoreMetaData().getOrCreateKeyEditorState().getOrCreateCameraState().getZoomX(), 0.15625f * c.applied);
        f.expectPlayLineAt (before);
    }
}

TEST (KeyEditor, RulerZoomClampsAndKeepsItsAnchor)
{
    Editor f;
    auto& e = f.editor();
    auto& ruler = e.getViewport().ruler;

    // The message carries the anchor's tick, its view x, and the zoom wanted in pixels a tick.
    // 0.3125 is ratio 2, and the scroll becomes 8192 - 320 = 7872, which leaves tick 8192 at pixel
    // 100.
    ruler.sendMessage ({ 8192.0f, 100.0f, 0.3125f, ruler::RulerMsg::Kind::zoom });
    EXPECT_FLOAT_EQ (e.getZoomRatioX(), 2.0f);
    EXPECT_FLOAT_EQ (e.getHZoomer().getValue(), 2.0f);
    EXPECT_FLOAT_EQ (e.getViewport().getScrollX(), 8192.0f - 100.0f / 0.3125f);

    ruler.sendMessage ({ 8192.0f, 100.0f, -0.34375f, ruler::RulerMsg::Kind::zoom }); // an upward drag below zero
    EXPECT_FLOAT_EQ (e.getZoomRatioX(), 0.2f);
    // The scroll has to be worked out from the clamped zoom, not the one asked for: 0.2 x 0.15625
    // = 0.03125, so 8192 - 3200 = 4992.
    EXPECT_FLOAT_EQ (e.getViewport().getScrollX(), 8192.0f - 100.0f / 0.03125f);

    ruler.sendMessage ({ 0.0f, 0.0f, 0.3125f, static_cast<ruler::RulerMsg::Kind> (1) }); // other kinds are not zoom requests
    EXPECT_FLOAT_EQ (e.getZoomRatioX(), 0.2f);
}

TEST (KeyEditor, ControlWheelOverANoteGridZoomsInTenthSteps)
{
    struct Case
    {
        float start, deltaX, deltaY, ratio;
    };
    // Only the sign counts, one step of 0.1 whatever the size, and a delta of zero counts as
    // downward. A horizontal delta works when there is no vertical one. The last two cases pass a
    // limit and are clamped: 9.95 + 0.1 to 10 and 0.25 - 0.1 to 0.2.
    for (const auto& c : { Case { 1.0f, 0.0f, 0.5f, 1.1f }, Case { 1.0f, 3.0f, 0.0f, 1.1f }, Case { 1.0f, 0.0f, -0.01f, 0.9f },
                           Case { 1.0f, 0.0f, 0.0f, 0.9f }, Case { 9.95f, 0.0f, 1.0f, 10.0f }, Case { 0.25f, 0.0f, -1.0f, 0.2f } })
    {
        SCOPED_TRACE (testing::Message() << c.start << " " << c.deltaX << " " << c.deltaY);
        Editor f;
        f.tools.transport.setPlayLinePoser (Poser (21, 0));
        auto& e = f.editor();
        e.setZoomRatioXWithPlayLineAnchor (c.start);
        // Scrolls after the first zoom, because that zoom moves the scroll too. This puts the play
        // line at pixel 320 for each start: ratio 1 gives 18432, ratio 0.25 gives 12288.
        e.getViewport().setScrollX (20480.0f - 320.0f / (0.15625f * c.start), true);
        const auto before = f.playLineAnchor();

        f.wheel (f.firstGrid(), control, c.deltaX, c.deltaY);
        EXPECT_FLOAT_EQ (e.getZoomRatioX(), c.ratio);
        f.expectPlayLineAt (before);
    }
}

TEST (KeyEditor, ShiftWheelOverANoteGridScrollsEightyPixelsAnyMagnitude)
{
    Editor f;
    auto& e = f.editor();
    auto& viewport = e.getViewport();
    viewport.setScrollX (4096.0f, true);
    // 80 pixels are 512 ticks at the base zoom. One step up goes from 4096 to 3584, and the two
    // steps down, the second with a delta of zero, end at 4608.
    const float step = 80.0f / 0.15625f;

    f.wheel (f.firstGrid(), shift, 0.0f, 5.0f);
    EXPECT_FLOAT_EQ (viewport.getScrollX(), 4096.0f - step);
    f.wheel (f.firstGrid(), shift, 0.0f, -0.01f);
    f.wheel (f.firstGrid(), shift, 0.0f, 0.0f);
    EXPECT_FLOAT_EQ (viewport.getScrollX(), 4096.0f + step);

    // Without Control or Shift the grid has the event to itself; Command is
    // not Control.
    f.wheel (f.firstGrid(), {}, 0.0f, 1.0f);
    f.wheel (f.firstGrid(), command, 0.0f, 1.0f);
    EXPECT_FLOAT_EQ (viewport.getScrollX(), 4096.0f + step);
    EXPECT_FLOAT_EQ (e.getZoomRatioX(), 1.0f);
    EXPECT_EQ (e.getVScrollOffset(), 0);
}

TEST (KeyEditor, WheelElsewhereScrollsTheRows)
{
    struct Case
    {
        juce::ModifierKeys mods;
        float deltaX, deltaY;
        int offset; // from 100
    };
    // Nearest integer with halves to even: 2.5 gives 2, 7.5 gives 8.
    for (const auto& c : { Case { {}, 0.0f, -1.0f, 140 }, Case { {}, 0.0f, 1.0f, 60 }, Case { {}, -0.5f, 0.0f, 120 },
                           Case { {}, 3.0f, -1.0f, 140 }, Case { {}, 0.0f, -0.0625f, 102 }, Case { {}, 0.0f, -0.1875f, 108 },
                           Case { shift, 0.0f, -1.0f, 140 }, Case { control, 0.0f, -1.0f, 100 }, Case { {}, 0.0f, 0.0f, 100 } })
    {
        SCOPED_TRACE (testing::Message() << c.deltaX << " " << c.deltaY);
        Editor f (8); // eight rows of at least 120 pixels: more than the view
        auto& e = f.editor();
        ASSERT_TRUE (e.getVScrollBar().isVisible());
        // Starting at 100 leaves room both ways. The synchronous notification lets the editor take
        // the offset in before the next line reads it.
        e.getVScrollBar().setCurrentRangeStart (100.0, juce::sendNotificationSync);
        ASSERT_EQ (e.getVScrollOffset(), 100);

        f.wheel (e.getTracksArea().getHeadersColumn(), c.mods, c.deltaX, c.deltaY);
        EXPECT_EQ (e.getVScrollOffset(), c.offset);
        EXPECT_EQ (e.getTracksArea().getLayout().rows.front().viewTop, -c.offset);
    }
}

TEST (KeyEditor, WheelScrollStopsAtTheContentEnds)
{
    Editor f (8);
    auto& e = f.editor();
    f.wheel (e.getTracksArea().getHeadersColumn(), {}, 0.0f, 3.0f);
    EXPECT_EQ (e.getVScrollOffset(), 0);
    // Each event asks for 3 x 40 = 120 pixels, 4800 in all. The last check keeps a maximum of zero
    // from passing as a stop at the end.
    for (int i = 0; i < 40; ++i)
        f.wheel (e.getTracksArea().getHeadersColumn(), {}, 0.0f, -3.0f);
    EXPECT_EQ (e.getVScrollOffset(), e.getTracksArea().getLayout().maxScroll);
    EXPECT_GT (e.getVScrollOffset(), 0);
}

TEST (KeyEditor, AWheelEventSeenTwiceActsOnce)
{
    Editor f (8);
    auto& e = f.editor();
    // Built by hand, since the fixture's wheel() would give the second call a new time and so make
    // it a new event. One step of 40 is expected, not 80.
    const juce::Time time (5000);
    auto& over = e.getTracksArea().getHeadersColumn();
    const juce::MouseEvent event (juce::Desktop::getInstance().getMainMouseSource(), {}, {}, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &over, &over, time,
                                  {}, time, 0, false);
    juce::MouseWheelDetails wheel {};
    wheel.deltaY = -1.0f;
    e.mouseWheelMove (event, wheel); // as the lane's listener
    e.mouseWheelMove (event, wheel); // bubbled up from the lane
    EXPECT_EQ (e.getVScrollOffset(), 40);
}

TEST (KeyEditor, SubLaneTogglesEditEveryStaff)
{
    Editor f (2);
    au::AuMod::AuLaneConfig modulation, pitchBend, none;
    modulation.id = 0;
    modulation.controller = 1;
    pitchBend.id = 1;
    pitchBend.controller = -2; // 254 as a byte
    none.id = 2;
    none.controller = 0;
    // The default tabs are cleared first, so ids 0, 1 and 2 mean just these three. Inside this
    // test `control` is the lambda below, not the modifier keys.
    f.tools.auMod.clearLaneConfigs();
    for (const auto& config : { modulation, pitchBend, none })
        f.tools.auMod.addLaneConfig (config);
    auto& e = f.editor();
    auto control = [&] (int id) { return f.staff (id).getOrCreateStaffMetaData().getAutomationLaneControl(); };

    e.showVelCon();
    EXPECT_EQ (f.showLane (1), "Velocity");
    EXPECT_EQ (f.showLane (2), "Velocity");

    e.showAuCon (1);
    EXPECT_EQ (f.showLane (1), "Automation");
    EXPECT_EQ (control (2), -2);

    // Unknown tabs and tabs without a controller change nothing.
    e.showAuCon (2);
    e.showAuCon (7);
    EXPECT_EQ (f.showLane (2), "Automation");
    EXPECT_EQ (control (1), -2);

    // Hiding velocity leaves automation alone; hiding automation clears all.
    f.staff (2).getOrCreateStaffMetaData().setShowLane (LaneType::Velocity);
    e.hideVelCon();
    EXPECT_EQ (f.showLane (1), "Automation");
    EXPECT_EQ (f.showLane (2), "None");
    f.staff (2).getOrCreateStaffMetaData().setShowLane (LaneType::Velocity);
    e.hideAuCon();
    EXPECT_EQ (f.showLane (1), "None");
    EXPECT_EQ (f.showLane (2), "None");

    // A tab's lane shown anywhere toggles off; another tab's lane toggles on.
    e.toggleAuCon (0);
    EXPECT_EQ (f.showLane (2), "Automation");
    EXPECT_EQ (control (2), 1);
    e.toggleAuCon (1);
    EXPECT_EQ (control (1), -2);
    // Leaves the tab's lane on staff 2 alone. One staff showing it is enough for the toggle to
    // switch off, and this clears the velocity lane of staff 1 as well.
    f.staff (1).getOrCreateStaffMetaData().setShowLane (LaneType::Velocity);
    e.toggleAuCon (1);
    EXPECT_EQ (f.showLane (1), "None");
    EXPECT_EQ (f.showLane (2), "None");

    // The audio track has no staff: only the two staves carry metadata.
    int withMeta = 0;
    auto list = f.tools.score.getTrackList();
    for (int i = 0; i < list.getNumChildren(); ++i)
        if (auto staff = Track (list.getChild (i)).findStaff())
            withMeta += staff->getValueTree().getChildWithName (ids::STAFF_META_DATA).isValid() ? 1 : 0;
    EXPECT_EQ (withMeta, 2);
}

TEST (KeyEditor, ScrollsToTheActiveRegionWithAMargin)
{
    struct Case
    {
        int bar;
        float scroll;
    };
    // The margin is 0.15 x 680 = 102 pixels, 652.8 ticks at the base zoom;
    // a region at the very start clamps to 0.
    for (const auto& c : { Case { 1, 0.0f }, Case { 11, 10240.0f - 652.8f } })
    {
        Editor f;
        // Bar 11 starts at tick 10240, so its scroll is 9587.2 and the region begins 102 pixels
        // into the view. Bar 1 would need -652.8.
        f.tools.score.setActiveRegionBars (c.bar, c.bar + 1);
        auto& e = f.editor();
        e.scrollToActiveRegion();
        EXPECT_NEAR (e.getViewport().getScrollX(), c.scroll, 0.01f);
    }
}
