/*
 * Builds one track header over a fake score and checks how it lays out, selects, resizes, paints
 * and changes between notation and audio content. The tests hand made-up mouse events straight to
 * the handlers of the header's widgets, then read the outcome from the track, the staff, the
 * widget bounds or the messages the fake recorded. Expected coordinates follow from the fixture's
 * 100 by 120 size unless a test resizes the header. Property changes on the track's tree must
 * reach the header at once, since no message loop runs between write and check.
 */
#include "FakeOxtera.h"

#include "tools/oxt/window/TracksArea.h"

#include <gtest/gtest.h>

using namespace oxt;

namespace
{
// One header on its own, 100 pixels wide and 120 high, over a notation
// track (staff 1, or a given instrument) or an audio track.
struct Header
{
    explicit Header (bool onAudio = false, const char* instrument = nullptr)
    {
        Staff staff (tools.score.getOrCreateStaff (1));
        staff.setName ("Flute");
        if (instrument != nullptr)
            staff.setInstrumentType (instrument);
        // A second track in the same score lets the selection tests tell adding to the selection
        // from replacing it.
        other = *Track::fromStaff (Staff (tools.score.getOrCreateStaff (2)));
        track = onAudio ? tools.score.addAudioTrack ("Drums") : *Track::fromStaff (staff);
        header = std::make_unique<TrackHeader> (track, tools.score, tools, styles);
        header->setSize (100, 120);
    }

    // The position is local to c with x fixed at 2, and the recorded press position stays at (2,
    // 0) whatever y is. A drag is therefore two events, one for mouseDown and one with another y
    // for mouseDrag.
    static juce::MouseEvent event (juce::Component& c, float y, juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
    {
        return { juce::Desktop::getInstance().getMainMouseSource(), { 2.0f, y }, mods, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                 &c, &c, juce::Time::getCurrentTime(), { 2.0f, 0.0f }, juce::Time::getCurrentTime(), 1, false };
    }

    juce::Image paint()
    {
        // The image starts transparent and has the header's size, so pixel coordinates are header
        // coordinates and no window is needed.
        juce::Image image (juce::Image::ARGB, 100, 120, true);
        juce::Graphics g (image);
        header->paintEntireComponent (g, false);
        return image;
    }

    test::FakeOxtera tools;
    TrackStyleSvc styles;
    // Both tracks start on an invalid tree and are assigned in the constructor before the header
    // is built. The header is declared last so that it is destroyed ahead of the tracks, styles
    // and tools it was given.
    Track track { juce::ValueTree() };
    Track other { juce::ValueTree() };
    std::unique_ptr<TrackHeader> header;
};

const juce::ModifierKeys shift (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::shiftModifier);
// On Windows and Linux JUCE's command modifier is the Ctrl flag. Buttons and keys share one set of
// flags, so the left button has to be included.
const juce::ModifierKeys command (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::ctrlModifier);
} // namespace

TEST (TrackHeader, LaysOutItsWidgetsInTheRow)
{
    Header h;
    auto& t = *h.header;
    // The label ends where the strip begins, 10 + 60 = 70, and the mute button starts where the
    // solo button ends, 8 + 21 = 29.
    EXPECT_EQ (t.nameLabel.getBounds(), juce::Rectangle<int> (10, 4, 60, 20));
    EXPECT_EQ (t.soloButton.getBounds(), juce::Rectangle<int> (8, 30, 21, 21));
    EXPECT_EQ (t.muteButton.getBounds(), juce::Rectangle<int> (29, 30, 21, 21));
    EXPECT_EQ (t.propsPanel.getBounds(), juce::Rectangle<int> (5, 0, 60, 78));
    EXPECT_EQ (t.keyboardStrip.getBounds(), juce::Rectangle<int> (70, 0, 30, 120));
    EXPECT_EQ (t.heightHandle.getBounds(), juce::Rectangle<int> (0, 116, 100, 4));
    EXPECT_FALSE (t.propsPanel.isVisible());

    // Narrower than the strip: the strip takes it all.
    t.setSize (20, 120);
    // The strip's usual 30 pixels do not fit in 20, and what is left for the label and the panel
    // stops at 0 instead of going negative.
    EXPECT_EQ (t.keyboardStrip.getBounds(), juce::Rectangle<int> (0, 0, 20, 120));
    EXPECT_EQ (t.nameLabel.getWidth(), 0);
    EXPECT_EQ (t.propsPanel.getWidth(), 0);
}

TEST (TrackHeader, ClicksSelectTheTrackAndTheNameOpensThePanel)
{
    Header h;
    // Selected beforehand, so that a click which replaced the selection would show.
    h.tools.selection.addTrack (h.other);

    // Shift on the name adds the track and opens the panel.
    h.header->nameLabel.mouseDown (Header::event (h.header->nameLabel, 5.0f, shift));
    EXPECT_TRUE (h.track.isSelected());
    EXPECT_TRUE (h.other.isSelected());
    EXPECT_TRUE (h.header->propsPanel.isVisible());

    // A press outside submits it as Return would, and closes it.
    h.header->propsPanel.nameEditor.setText ("Piccolo");
    h.header->propsPanelWatcher.onClickOutside();
    EXPECT_FALSE (h.header->propsPanel.isVisible());
    EXPECT_EQ (Staff (h.tools.score.getStaff (1)).getName(), "Piccolo");
    // An assertion, because the next line reads the first element and must not run on an empty
    // list.
    ASSERT_EQ (h.tools.sender.sent.size(), 1u);
    EXPECT_EQ (h.tools.sender.sent[0].dataStr, "staffIndex:1|name:Piccolo|shortName:");

    // Command on the background toggles the track and opens nothing.
    h.header->mouseDown (Header::event (*h.header, 90.0f, command));
    EXPECT_FALSE (h.track.isSelected());
    EXPECT_TRUE (h.other.isSelected());
    EXPECT_FALSE (h.header->propsPanel.isVisible());

    // The height handle makes the track the only selected one.
    h.header->heightHandle.mouseDown (Header::event (h.header->heightHandle, 1.0f, shift));
    EXPECT_TRUE (h.track.isSelected());
    EXPECT_FALSE (h.other.isSelected());
}

TEST (TrackHeader, HeightDragMovesInStepsOfTwentyFromTheRow)
{
    struct Case
    {
        int drag, height;
    };
    // From a 120-pixel row the movement is cut down to whole steps of 20: 33 counts as 20 and
    // gives 140, 5 counts as nothing. Dragging up by 60 would give 60, but the height stops at
    // 120.
    const Case cases[] = { { 5, 120 }, { 20, 140 }, { 33, 140 }, { -60, 120 }, { 100, 220 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.drag);
        Header h;
        auto md = Staff (h.tools.score.getStaff (1)).getOrCreateStaffMetaData();
        // Starting from AutoFit makes the later check for Fixed prove that the drag changed the
        // mode.
        md.setKeyEditorHeightMode (HeightMode::AutoFit);
        auto& handle = h.header->heightHandle;
        handle.mouseDown (Header::event (handle, 2.0f));
        handle.mouseDrag (Header::event (handle, 2.0f + static_cast<float> (c.drag)));
        EXPECT_EQ (md.getKeyEditorHeightMode(), HeightMode::Fixed) << "the first drag event fixes the row";
        EXPECT_EQ (md.getKeyEditorFixedHeight(), c.height);
    }

    Header h (true);
    auto& handle = h.header->heightHandle;
    handle.mouseDown (Header::event (handle, 2.0f));
    handle.mouseDrag (Header::event (handle, 45.0f));
    // An audio track keeps its height on its own tree, not in staff metadata. The pointer moved 45
    // - 2 = 43 pixels, which counts as 40.
    EXPECT_EQ (static_cast<int> (h.track.getValueTree()[ids::fixedHeight]), 160);
}

TEST (TrackHeader, PaintsSelectionStyleAndIcon)
{
    Header h (false, "instrument.wind.flute");
    const auto before = h.paint();
    h.tools.selection.selectOnly (h.track);
    const auto selected = h.paint();
    // The pixel lies below the icon, left of the strip and above the handle, so it shows the
    // background alone.
    EXPECT_GT (selected.getPixelAt (40, 110).getBrightness(), before.getPixelAt (40, 110).getBrightness());
    h.tools.selection.clearTracks();
    EXPECT_EQ (h.paint().getPixelAt (40, 110), before.getPixelAt (40, 110));

    // The flute's picture fills (13, 60, 48, 48); a recorder, of the same
    // colour and no picture, leaves it plain.
    Header plain (false, "instrument.wind");
    const auto bare = plain.paint();
    // One differing pixel inside the icon square is enough, since transparent parts of a picture
    // may match the background.
    bool iconDrawn = false;
    for (int y = 60; y < 108; ++y)
        for (int x = 13; x < 61; ++x)
            iconDrawn = iconDrawn || before.getPixelAt (x, y) != bare.getPixelAt (x, y);
    EXPECT_TRUE (iconDrawn);
    // The icon's last column is 60, so at x 64 both headers must show the same background.
    for (int y = 60; y < 108; ++y)
        EXPECT_EQ (before.getPixelAt (64, y), bare.getPixelAt (64, y));
}

TEST (TrackHeader, ATrackTurningAudioSwapsItsContent)
{
    Header h;
    auto* header = h.header.get();
    h.track.getValueTree().setProperty (ids::trackType, "Audio", nullptr);
    EXPECT_EQ (h.header.get(), header);
    EXPECT_FALSE (header->nameLabel.isVisible());
    EXPECT_FALSE (header->soloButton.isVisible());
    EXPECT_FALSE (header->keyboardStrip.isVisible());
    EXPECT_TRUE (header->heightHandle.isVisible());
    EXPECT_TRUE (header->audioLaneHeader.isVisible());
    EXPECT_EQ (header->audioLaneHeader.getBounds(), juce::Rectangle<int> (0, 0, 100, 120));
    EXPECT_EQ (header->heightHandle.getBounds(), juce::Rectangle<int> (0, 116, 100, 4)) << "the handle stays over it";

    // The way back is tested on the same header, whose notation widgets were hidden and not lost.
    h.track.getValueTree().setProperty (ids::trackType, "Notation", nullptr);
    EXPECT_FALSE (header->audioLaneHeader.isVisible());
    EXPECT_TRUE (header->nameLabel.isVisible());
}

TEST (TrackHeader, AnAudioTrackShowsTheAudioLaneHeader)
{
    Header h (true);
    auto& t = *h.header;
    EXPECT_TRUE (t.audioLaneHeader.isVisible());
    EXPECT_FALSE (t.nameLabel.isVisible());
    EXPECT_FALSE (t.muteButton.isVisible());
    EXPECT_EQ (t.audioLaneHeader.getBounds(), juce::Rectangle<int> (0, 0, 100, 120));

    // The audio lane header's own name label selects the track.
    t.audioLaneHeader.getNameLabel().mouseDown (Header::event (t.audioLaneHeader.getNameLabel(), 5.0f));
    EXPECT_TRUE (h.track.isSelected());
}
