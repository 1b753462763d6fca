/*
 * Checks that the toolbar's displays, buttons and combos follow the value trees behind them, and
 * that presses and choices lead to the right command or stored value. A test changes the score,
 * transport or editor state, then reads text, selection or painted pixels. A press on the play
 * button only sends a command, and the button changes when the transport does. The tool buttons
 * and snap combos write to the state themselves and take their look from it. The last test fixes
 * how the parts sit side by side.
 */
#include "WindowTestSupport.h"
#include "tools/oxt/model/Ids.h"
#include "tools/oxt/window/MainToolbar.h"

#include <gtest/gtest.h>

using namespace oxt;
using test::mouseAt;

namespace
{
struct Toolbars : ::testing::Test
{
    test::WindowTool tool;
    KeyEditorState state { tool.score.getOrCreateScoreMetaData().getOrCreateKeyEditorState() };
};

// A void enabled leaves the property out altogether. That is a case of its own, because a missing
// flag counts as on.
juce::ValueTree snapSettings (juce::var enabled, const char* quantizeValue)
{
    juce::ValueTree tree (ids::SNAP_SETTINGS);
    if (! enabled.isVoid())
        tree.setProperty (ids::enabled, enabled, nullptr);
    tree.setProperty (ids::quantizeValue, quantizeValue, nullptr);
    return tree;
}
} // namespace

TEST (TimeDisplay, FormatsMinutesSecondsAndHundredths)
{
    // Hundredths are cut, not rounded, so 999 ms gives 99. There is no hour field: 6000000 ms is
    // 100 minutes, and the minutes grow to three digits. A negative time gives a dash.
    const std::pair<int, const char*> cases[] = {
        { 0, "00:00:00" },
        { 999, "00:00:99" },
        { 59999, "00:59:99" },
        { 60000, "01:00:00" },
        { 3599999, "59:59:99" },
        { 6000000, "100:00:00" },
        { -1, "-" },
    };
    for (const auto& [ms, text] : cases)
        EXPECT_EQ (TimeDisplay::formatTime (ms), text) << ms;
}

TEST_F (Toolbars, TimeAndPositionDisplaysFollowTheTransport)
{
    TimeDisplay time (tool.transport);
    PoserDisplay position (tool.transport);
    EXPECT_EQ (time.getText(), "-");
    tool.transport.getValueTree().setProperty (ids::timeMillis, 61234, nullptr);
    // 61234 ms is one minute, one second and 234 ms, of which 23 hundredths are shown.
    EXPECT_EQ (time.getText(), "01:01:23");

    tool.addBars ({ { 3, 4 } });
    tool.transport.getValueTree().setProperty (transportIds::playLineMeter, "3/4", nullptr);
    tool.transport.setPlayLinePoser ({ 7, 300 });
    // In 3/4 a beat is 256 ticks. Position 300 is one whole beat and 44 ticks, and beats count
    // from 1, so the display shows beat 2 and 44.
    EXPECT_EQ (position.getDisplayPoser(), (PlayLineDisplayPoser { 7, 2, 44 }));
}

TEST_F (Toolbars, PositionDisplayShowsTheBarOverFaintLeadingZeros)
{
    PoserDisplay position (tool.transport);
    position.setSize (110, 26);
    // In the left half of the bar box: lit digits, faint ones, or nothing.
    auto leftOfBarBox = [&] (int barId)
    {
        tool.transport.setPlayLinePoser ({ barId, 0 });
        const auto image = qvtest::paintToImage (position);
        int lit = 0, faint = 0;
        for (int x = 5; x < 22; ++x)
            for (int y = 0; y < 23; ++y)
            {
                const auto c = image.getPixelAt (x, y);
                // A lit pixel is orange within a tolerance of 40. A faint one is known by its blue
                // cast, and the floor of 0x50 keeps out the display background, whose blue reaches
                // 0x4c in the colours checked further down.
                lit += qvtest::near (c, juce::Colour (0xfff9b233), 40) ? 1 : 0;
                faint += (c.getBlue() > c.getRed() + 20 && c.getBlue() > 0x50) ? 1 : 0;
            }
        return std::pair (lit, faint);
    };
    const auto seven = leftOfBarBox (7);
    // The single digit of bar 7 sits on the right, so the left half holds just faint zeros. A
    // four-digit bar puts lit digits there.
    EXPECT_EQ (seven.first, 0);
    EXPECT_GT (seven.second, 0);
    EXPECT_GT (leftOfBarBox (1234).first, 0);
}

TEST_F (Toolbars, PlayButtonFollowsTheHostNotThePress)
{
    PlayButton button (tool.transport, tool);
    button.setSize (40, 26);
    button.mouseDown (mouseAt (button, { 5.0f, 5.0f }));
    // The transport has not started yet, so the second press sends Play again instead of Stop. The
    // button must not count its own presses.
    button.mouseDown (mouseAt (button, { 5.0f, 5.0f }));
    EXPECT_EQ (button.getState(), 0);
    EXPECT_TRUE (qvtest::near (qvtest::paintToImage (button).getPixelAt (10, 20), juce::Colour (0xff7ec4e0)));

    tool.transport.play();
    EXPECT_EQ (button.getState(), 1);
    EXPECT_TRUE (qvtest::near (qvtest::paintToImage (button).getPixelAt (10, 20), juce::Colour (0xff009640)));
    button.mouseDown (mouseAt (button, { 5.0f, 5.0f }));
    EXPECT_EQ (tool.transportCmds, (std::vector<actions::Transport::Cmd> { actions::Transport::Play, actions::Transport::Play, actions::Transport::Stop }));
}

TEST_F (Toolbars, TempoDisplayShowsTheTempoAtThePlayLine)
{
    TempoDisplay empty (tool.transport, tool.score);
    EXPECT_EQ (empty.getText(), "0.0"); // no bars

    tool.addBars ({ { 4, 4 }, { 4, 4 } });
    tool.transport.setPlayLinePoser ({ 1, 0 });
    // Without curve points the display shows the start level, here 97.456 rounded to one decimal.
    auto curve = tool.score.getOrCreateTempoCurve();
    curve.setStartLevel (97.456f);
    TempoDisplay display (tool.transport, tool.score);
    EXPECT_EQ (display.getText(), "97.5");

    juce::ValueTree point (ids::CURVEPOINT);
    point.setProperty (ids::barId, 1, nullptr);
    point.setProperty (ids::pos, 0, nullptr);
    point.setProperty (ids::val, 120.0, nullptr);
    // The variable still refers to the node inside the curve after it is appended, so the later
    // change of val reaches the display as well.
    curve.getOrCreateCoreSt().appendChild (point, nullptr);
    EXPECT_EQ (display.getText(), "120.0");
    point.setProperty (ids::val, 60.0, nullptr);
    EXPECT_EQ (display.getText(), "60.0");

    // The play line alone does not recompute; its time does.
    curve.getOrCreateCoreSt().removeAllChildren (nullptr);
    curve.setStartLevel (90.0f);
    tool.transport.setPlayLinePoser ({ 2, 0 });
    // Removing the points brought back the start level, then still 97.456. Neither the new level
    // of 90 nor the moved play line refreshes that text; the change of time below does.
    EXPECT_EQ (display.getText(), "97.5");
    tool.transport.getValueTree().setProperty (ids::timeMillis, 2000, nullptr);
    EXPECT_EQ (display.getText(), "90.0");

    display.setSize (60, 26);
    EXPECT_TRUE (qvtest::near (qvtest::paintToImage (display).getPixelAt (55, 20), juce::Colour (0xff141f3d)));
    EXPECT_TRUE (qvtest::near (qvtest::paintToImage (display).getPixelAt (55, 5), juce::Colour (0xff1b304c)));
}

TEST (SnapToolbar, CombosShowTheStoredGridAndWriteTheChoices)
{
    struct Case
    {
        juce::var enabled;
        const char* stored;
        const char* shownResolution;
        const char* shownTuplet;
        char combo; // 'r' resolution, 't' tuplet, 0 none
        const char* choice;
        bool enabledAfter;
        const char* storedAfter;
    };
    // The resolution ids are tick counts, such as 256 for Quarter and 64 for Sixteenth. Choosing a
    // resolution turns snapping on and keeps the tuplet, while "off" clears the flag and keeps the
    // stored value. Choosing a tuplet leaves the flag alone, and 1:1 drops the suffix. The last
    // row shows the fallback: both the unreadable stored text and the unknown id end up as
    // Sixteenth.
    const Case cases[] = {
        { false, "Eighth@3:2", "off", "3:2", 'r', "256", true, "Quarter@3:2" },
        { {}, "ThirtySecond", "32", "1:1", 'r', "off", false, "ThirtySecond" },
        { true, "SixtyFourth", "16", "1:1", 0, "", true, "SixtyFourth" },
        { true, "Eighth@3:2", "128", "3:2", 't', "1:1", true, "Eighth" },
        { false, "Half", "off", "1:1", 't', "5:4", false, "Half@5:4" },
        { true, "nonsense", "64", "1:1", 'r', "999", true, "Sixteenth" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.stored);
        auto tree = snapSettings (c.enabled, c.stored);
        // The widget works on the same data as tree, so what the combos write can be read back
        // from tree.
        SnapSettingsWidget widget { SnapSettings (tree) };
        EXPECT_EQ (widget.getResolutionCombo().getSelectedId(), c.shownResolution);
        EXPECT_EQ (widget.getTupletCombo().getSelectedId(), c.shownTuplet);
        if (c.combo == 'r')
            widget.getResolutionCombo().onChange (c.choice);
        else if (c.combo == 't')
            widget.getTupletCombo().onChange (c.choice);
        EXPECT_EQ (! tree.hasProperty (ids::enabled) || static_cast<bool> (tree[ids::enabled]), c.enabledAfter);
        EXPECT_EQ (tree[ids::quantizeValue].toString(), c.storedAfter);
        // Every write comes back to the combos.
        EXPECT_EQ (widget.getResolutionCombo().getSelectedId(), c.enabledAfter ? ComboResolution::comboIdFromResolution (QuantizeValue::fromString (c.storedAfter).resolution) : juce::String ("off"));
    }

    SnapSettingsWidget widget { SnapSettings (snapSettings (false, "Sixteenth")) };
    widget.setSize (101, 20);
    // The gap of 4 leaves 97 pixels for the two combos. Each gets 48, and the odd pixel stays
    // unused on the right.
    EXPECT_EQ (widget.getResolutionCombo().getBounds(), juce::Rectangle<int> (0, 0, 48, 20));
    EXPECT_EQ (widget.getTupletCombo().getBounds(), juce::Rectangle<int> (52, 0, 48, 20));
}

TEST_F (Toolbars, EditToolbarStartsOnThePointerAndFollowsTheState)
{
    state.setActiveTool (KeyEditorActiveTool::Phantom);
    // Building the toolbar resets the stored tool, so the Phantom set just before is overwritten.
    EditToolbar toolbar (state);
    toolbar.setSize (EditToolbar::calcWidth(), 30);
    EXPECT_EQ (state.getValueTree()[ids::activeTool].toString(), "Pointer");
    EXPECT_EQ (toolbar.getPointerButton().selected, 1);
    EXPECT_EQ (toolbar.getPhantomButton().selected, 0);
    EXPECT_EQ (toolbar.getPhantomButton().getBounds(), juce::Rectangle<int> (38, 2, 34, 26));
    EXPECT_EQ (toolbar.getSnapToolbar().getBounds(), juce::Rectangle<int> (76, 0, 128, 30));

    auto& phantom = toolbar.getPhantomButton();
    phantom.mouseDown (mouseAt (phantom, { 3.0f, 3.0f }));
    EXPECT_EQ (state.getActiveTool(), KeyEditorActiveTool::Phantom);
    EXPECT_EQ (phantom.selected, 1);
    EXPECT_EQ (toolbar.getPointerButton().selected, 0);
    EXPECT_TRUE (qvtest::near (qvtest::paintToImage (phantom).getPixelAt (3, 12), juce::Colour (0xff009640)));
    EXPECT_TRUE (qvtest::near (qvtest::paintToImage (toolbar.getPointerButton()).getPixelAt (3, 12), EditToolbarButton::unselectedColour));

    // A tool without a button, set from elsewhere.
    state.getValueTree().setProperty (ids::activeTool, "Scissors", nullptr);
    // Selection comes from the state, so a tool that has no button leaves both buttons off.
    EXPECT_EQ (phantom.selected + toolbar.getPointerButton().selected, 0);
    // x 74 lies in the gap between the phantom button, which ends at 72, and the snap part, which
    // starts at 76.
    EXPECT_TRUE (qvtest::near (qvtest::paintToImage (toolbar).getPixelAt (74, 15), juce::Colour (0xffb5651d).darker (0.6f)));
}

TEST_F (Toolbars, MainToolbarLaysOutTheEditAndTransportParts)
{
    MainToolbar toolbar (state, tool.transport, tool);
    toolbar.setSize (700, 30);
    // The edit part takes 76 + 128 = 204 pixels. After a gap of 2 the transport part gets the
    // rest, 700 - 206 = 494.
    EXPECT_EQ (toolbar.getEditToolbar().getBounds(), juce::Rectangle<int> (0, 0, 204, 30));
    auto& bar = toolbar.getTransportBar();
    EXPECT_EQ (bar.getBounds(), juce::Rectangle<int> (206, 0, 494, 30));
    EXPECT_EQ (bar.getPlayButton().getBounds(), juce::Rectangle<int> (0, 2, 40, 26));
    EXPECT_EQ (bar.getPoserDisplay().getBounds(), juce::Rectangle<int> (42, 2, 110, 26));
    EXPECT_EQ (bar.getTimeDisplay().getBounds(), juce::Rectangle<int> (154, 2, 110, 26));
    EXPECT_EQ (bar.getTempoDisplay().getBounds(), juce::Rectangle<int> (266, 2, 60, 26));

    const auto image = qvtest::paintToImage (toolbar);
    // x 690 is right of the last display, which ends at 206 + 326 = 532. The next two samples lie
    // near the right edges of the position and time displays, one in the darker lower half and one
    // in the lighter upper half.
    EXPECT_TRUE (qvtest::near (image.getPixelAt (690, 15), juce::Colour (0xff444444)));
    EXPECT_TRUE (qvtest::near (image.getPixelAt (206 + 42 + 106, 20), juce::Colour (0xff141f3d)));
    EXPECT_TRUE (qvtest::near (image.getPixelAt (206 + 154 + 100, 5), juce::Colour (0xff1b304c)));
}
