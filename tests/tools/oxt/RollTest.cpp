/*
 * Drives the piano roll without a window or a host: notes go into a staff's value tree, the roll
 * is expected to follow it, and pointer events are handed straight to the tool. Results are read
 * back from the tree, from pixels painted into an image, or from the action strings collected by
 * the fake sender. The expected numbers rest on 256 ticks to a quarter and 1024 to a bar, so a
 * pixel is 6.4 ticks at the default zoom, and on rows of 18 pixels counted down from pitch 127. A
 * gesture must run as press, drags, release, because the action is expected once, after the
 * release.
 */
#include "RollTestSupport.h"

#include "tools/oxt/model/NotePreviewInfo.h"
#include "tools/oxt/roll/NoteActions.h"
#include "tools/oxt/roll/PianoRollKeyboard.h"
#include "tools/oxt/roll/RollGridTool.h"
#include "tools/oxt/track/TrackStyleSvc.h"

#include <gtest/gtest.h>

using namespace oxt;
using namespace oxt::roll;

namespace
{
// Four 4/4 bars and one staff (id 1) with its track; at the default zoom a
// quarter note is 40 pixels and a bar 160.
struct RollFixture
{
    RollFixture()
    {
        // Replaces the placeholder tree of the member initialiser with the staff that the score
        // holds; notes added before this would not be part of the score.
        staff = tools.addBarsAndStaff (4);
    }

    // Each call makes a new handle on the same tree, so a zoom set through one handle is seen by
    // ports that were given another.
    KeyEditorState state() { return tools.score.getOrCreateScoreMetaData().getOrCreateKeyEditorState(); }

    // Camera and snap settings come from the same key editor state as state(), so changes made
    // there reach whatever was built from this context.
    LaneContext context()
    {
        auto s = state();
        return { tools.score, s.getOrCreateCameraState(), SnapSettings (s.getOrCreateSnapSettings()) };
    }

    // potNum and index are set by hand because a W record names its note by them: "W,3,5,1,0" is
    // staff 3, bar 5, potNum 1, index 0.
    Note written (int bar, int pos, int pitch, int dur, int potNum = 1, int index = 0)
    {
        auto note = staff.addNote (bar, pos, pitch, dur, Note::Written);
        note.getValueTree().setProperty (ids::potNum, potNum, nullptr).setProperty (ids::index, index, nullptr);
        return note;
    }

    Note phantom (int bar, int pos, int pitch, int dur, int vel = 100)
    {
        auto note = staff.addNote (bar, pos, pitch, dur, Note::Phantom);
        note.setVel (vel);
        return note;
    }

    test::FakeOxtera tools;
    Staff staff { juce::ValueTree (ids::STAFF) };
    TrackStyleSvc styles;
};

// A roll of the fixture's staff, 800 x 300 pixels of grid, scrolled so that
// pitch 60's row starts at y 100, with the tool on a fake track-lanes area.
struct ToolFixture : RollFixture
{
    // The order matters: the port needs its size before it is scrolled, and the tool is built last
    // from the lanes and the editor state.
    ToolFixture()
    {
        port = std::make_unique<RollPort> (staff, tools, context(), nullptr, styles);
        port->setSize (820, 300);
        // Row 67 (127 - 60) starts at 1206 in the document, so a scroll of 1106 puts it at y 100.
        // The value is clamped to the document height less the view height, 2304 - 300 = 2004,
        // which is why the size is set first.
        port->setScrollDocY (67.0f * 18.0f - 100.0f);
        lanes.ports.push_back (port.get());
        // Taken before the tool is built, so that the tool gets the score's own state and not the
        // placeholder; tests switch tools through this member.
        editorState = state();
        tool = std::make_unique<RollGridTool> (lanes, referenceLane, editorState, tools);
    }

    RollGrid& grid() { return port->getGrid(); }

    // dx and dy are the whole distance from the press, not the step since the previous event.
    PointerEvent at (float x, float y, juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier, float dx = 0.0f, float dy = 0.0f)
    {
        return { &grid(), { x, y }, mods, { dx, dy } };
    }

    // A press at (x, y), drags by each distance, then the release.
    void gesture (float x, float y, std::initializer_list<float> drags, juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
    {
        tool->pointerDown (at (x, y, mods), grid().classifyHit (x, y));
        for (auto dx : drags)
            tool->pointerDrag (at (x + dx, y, mods, dx), grid().classifyHit (x + dx, y));
        // The release is reported at the press point with no distance, so a test passes only if
        // the tool keeps the result of the last drag.
        tool->pointerUp (at (x, y, mods));
    }

    std::vector<test::SentAction>& sent() { return tools.sender.sent; }

    test::FakeMultiLane lanes;
    Lane referenceLane { context() };
    // A placeholder until the constructor assigns the score's state.
    KeyEditorState editorState { juce::ValueTree (ids::KEY_EDITOR_STATE) };
    std::unique_ptr<RollPort> port;
    // Declared after everything it is built from, so it is destroyed first.
    std::unique_ptr<RollGridTool> tool;
};

const auto ctrlKeys = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::altModifier);
const auto shiftKeys = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::shiftModifier);

// Paints the component with its children into memory. The image starts transparent, so a pixel
// that nothing covers has no colour of its own.
juce::Image paintGrid (RollGrid& grid)
{
    juce::Image image (juce::Image::ARGB, grid.getWidth(), grid.getHeight(), true);
    juce::Graphics g (image);
    grid.paintEntireComponent (g, false);
    return image;
}

// Compares channel by channel and ignores alpha; the tolerance allows for antialiasing and
// blending.
bool near (juce::Colour a, juce::Colour b, int tolerance = 6)
{
    return std::abs (a.getRed() - b.getRed()) <= tolerance && std::abs (a.getGreen() - b.getGreen()) <= tolerance
           && std::abs (a.getBlue() - b.getBlue()) <= tolerance;
}
} // namespace

TEST (NoteActions, RecordsOfTheFourActions)
{
    RollFixture f;
    auto moved = f.phantom (5, 128, 60, 256);
    // Holds bar, position and duration as the host last knew them, here position 0, while the note
    // itself is already at 128. Records that must find the old note read this, the others read the
    // note.
    moved.getValueTree().setProperty (ids::phantomIdf, "5,0,256", nullptr);
    auto overridden = f.written (5, 0, 64, 512, 1, 0);
    overridden.setSoundDurAndUse (512);
    // The delta is in use but has no value, which is to be written as 0, not as F.
    overridden.getValueTree().setProperty (ids::useSoundDelta, true, nullptr);
    auto delayed = f.written (12, 0, 62, 256, 2, 0);
    delayed.getValueTree().setProperty (ids::soundDelta, -16, nullptr).setProperty (ids::useSoundDelta, true, nullptr);
    // The id changes after the notes were added, so the leading 3 in the records shows that it is
    // looked up when a record is built.
    f.tools.score.getStaff (1).setProperty (ids::id, 3, nullptr);
    // A note without parents or properties: staff, bar and the rest fall back to 0, and neither
    // override is in use, hence "F,F".
    auto bare = Note (juce::ValueTree (ids::NOTE).setProperty (ids::type, 1, nullptr));

    actions::NoteSound sound;
    sound.addNote (moved);
    sound.addNote (overridden);
    // The C record gives staff, then the old bar, position, pitch and duration, then the new bar,
    // position and duration. The W record ends with the delta and the sounding duration, each F
    // when its override is not in use.
    EXPECT_EQ (sound.getDataStr(), "C,3,5,0,60,256,5,128,256;W,3,5,1,0,,0,512");
    EXPECT_EQ (actions::NoteSound::buildRecord (delayed), "W,3,12,2,0,,-16,F");
    EXPECT_EQ (actions::NoteSound::buildRecord (bare), "W,0,0,0,0,,F,F");

    // An insert names the present position, 128, whereas the erase below names the old one, 0,
    // from phantomIdf.
    EXPECT_EQ (actions::CommandNoteInsert::buildPayloadFromNote (moved), "3,5,128,60,100,256");
    EXPECT_EQ (actions::NoteErase::buildRecord (moved), "3,5,C,0,60,256");
    EXPECT_EQ (actions::NoteErase::buildRecord (delayed), "3,12,W,2,0,");

    delayed.getValueTree().setProperty (ids::soundVel, 90, nullptr).setProperty (ids::useSoundVel, true, nullptr);
    actions::NoteVel vel;
    EXPECT_EQ (vel.buildVelocityPayload(), "");
    vel.addAffectedNoteState (delayed.getValueTree());
    vel.addAffectedNoteState (moved.getValueTree());
    // Added a second time on purpose: a note may appear once only in the payload.
    vel.addAffectedNoteState (delayed.getValueTree());
    // T,90 is an override in use; F,100 is the phantom note's own velocity.
    EXPECT_EQ (vel.buildVelocityPayload(), "3,12,W,2,0,,T,90;3,5,C,0,60,256,F,100");

    f.tools.selection.setSelected (moved, true);
    f.tools.selection.setSelected (delayed, true);
    actions::NoteErase erase;
    EXPECT_EQ (erase.rebuildFromSelection (f.tools.selection), "3,5,C,0,60,256;3,12,W,2,0,");
}

TEST (RollPort, ZoomScrollAndCentring)
{
    RollFixture f;
    struct ZoomCase
    {
        juce::var zoom;
        float keyHeight;
    };
    // A missing zoom and a zoom of 0 both count as 1, which also keeps later divisions by the zoom
    // from failing.
    for (const auto& c : { ZoomCase { juce::var(), 18.0f }, ZoomCase { 0.0f, 18.0f }, ZoomCase { 2.0f, 36.0f } })
    {
        if (c.zoom.isVoid())
            f.state().getValueTree().removeProperty (ids::globalVerticalZoom, nullptr);
        else
            f.state().setGlobalVerticalZoom (c.zoom);
        RollPort port (f.staff, f.tools, f.context(), nullptr, f.styles);
        EXPECT_FLOAT_EQ (port.getKeyViewHeight(), c.keyHeight);
    }

    f.state().setGlobalVerticalZoom (1.0f);
    RollPort port (f.staff, f.tools, f.context(), nullptr, f.styles);
    port.setSize (320, 300);
    int callbacks = 0;
    port.scrollCallback = [&]
    { ++callbacks; };

    port.setScrollDocY (-5.0f);
    EXPECT_EQ (port.getScrollDocY(), 0.0f);
    port.setScrollDocY (3000.0f);
    // 128 rows of 18 are 2304, less the 300 pixels of view.
    EXPECT_EQ (port.getScrollDocY(), 2004.0f);
    // The scroll position lives in the staff's tree, so it can be changed from there as well, as
    // the next step does.
    EXPECT_EQ (static_cast<float> (f.staff.getValueTree()[ids::pianoRollScrollY]), 2004.0f);

    // Written from outside: taken unchanged, even past the roll.
    f.staff.getValueTree().setProperty (ids::pianoRollScrollY, 2500.0, nullptr);
    EXPECT_EQ (port.getScrollDocY(), 2500.0f);
    // One call for each change of the stored value: the two clamped ones and the one from outside.
    EXPECT_EQ (callbacks, 3);

    // A zoom change keeps the document y at the view's centre.
    port.setScrollDocY (1000.0f);
    f.state().setGlobalVerticalZoom (2.0f);
    // At zoom 1 the centre was 1000 + 150 = 1150; at zoom 2 half the view covers only 75 document
    // units, so the top becomes 1075.
    EXPECT_FLOAT_EQ (port.getScrollDocY(), 1000.0f + 150.0f - 75.0f);
    // A view position is the document position less the scroll, times the zoom: (1206 - 1075) * 2
    // = 262.
    EXPECT_FLOAT_EQ (port.getKeyViewY (60), (67.0f * 18.0f - 1075.0f) * 2.0f);
    // Seven white keys share twelve rows, so each is 18 * 12 / 7, about 30.86, high and they stack
    // up from the bottom at 2304. 75 of them reach about 10 units past the top of the document.
    EXPECT_NEAR (port.getWhiteKeyViewY (75, 74), (2304.0f - 75.0f * 18.0f * 12.0f / 7.0f - 1075.0f) * 2.0f, 0.01);

    // Centring: row 67 without notes, row 63 for a mean pitch of 64.5.
    f.state().setGlobalVerticalZoom (1.0f);
    port.setScrollDocY (0.0f);
    // Half the view is taken off and half a row added, so that the middle of the row, not its top,
    // meets the centre: 1206 - 150 + 9 = 1065.
    EXPECT_FLOAT_EQ (port.centeringTarget(), 67.0f * 18.0f - 150.0f + 9.0f);
    f.phantom (1, 0, 64, 256);
    f.phantom (1, 0, 65, 256);
    EXPECT_FLOAT_EQ (port.centeringTarget(), 63.0f * 18.0f - 150.0f + 9.0f);
}

TEST (RollGrid, WheelScrollsByAFifthOfTheHeight)
{
    struct Case
    {
        float zoom, deltaY;
        juce::ModifierKeys mods;
        float moved;
    };
    // A fifth of 200 is 40 pixels, and the scroll is in document units, so at zoom 3 the 13.33
    // become 13. A delta of 0 counts as downward, and with shift the roll stays where it is.
    const Case cases[] = {
        { 1.0f, 1.0f, {}, -40.0f },
        { 1.0f, -1.0f, {}, 40.0f },
        { 1.0f, 0.0f, {}, 40.0f },
        { 3.0f, -1.0f, {}, 13.0f },
        { 1.0f, 1.0f, juce::ModifierKeys::shiftModifier, 0.0f },
    };
    for (const auto& c : cases)
    {
        // Built anew for each case, so that neither zoom nor scroll carries over.
        RollFixture f;
        f.state().setGlobalVerticalZoom (c.zoom);
        RollPort port (f.staff, f.tools, f.context(), nullptr, f.styles);
        port.setSize (220, 200);
        port.setScrollDocY (500.0f);
        port.getGrid().wheelScroll (c.mods, c.deltaY);
        EXPECT_FLOAT_EQ (port.getScrollDocY(), 500.0f + c.moved) << c.zoom << " " << c.deltaY;
    }
}

TEST (RollGrid, ClassifiesHitsAndEndBands)
{
    ToolFixture f;
    f.phantom (1, 256, 60, 256); // x 40 to 80, y 100 to 118
    f.phantom (2, 0, 60, 77); // 12 pixels wide, from x 160

    struct Case
    {
        float x, y;
        int kind;
    };
    // The kinds are 0 for no note, 1 for the body, 2 for the start edge and 3 for the end edge. An
    // edge is 10 pixels wide, and the right and bottom borders are outside the note. In the 12
    // pixel note the two edges overlap and the start wins: x 170 is still 2, and only 171 is 3.
    const Case cases[] = {
        { 39, 105, 0 },
        { 40, 105, 2 },
        { 50, 105, 2 },
        { 51, 105, 1 },
        { 69, 105, 1 },
        { 70, 105, 3 },
        { 79, 105, 3 },
        { 80, 105, 0 },
        { 50, 118, 0 },
        { 170, 105, 2 },
        { 171, 105, 3 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (f.grid().classifyHit (c.x, c.y).kind, c.kind) << c.x << "," << c.y;

    // The bands are the top and bottom 4 pixels: a box that ends at y 4 counts as above (0), one
    // that starts at 296 as below (2), and one that starts at 4 as inside (1).
    const juce::Rectangle<float> above (0, -20, 10, 24), below (0, 296, 10, 4), inside (0, 4, 10, 10);
    EXPECT_EQ (f.grid().getLandType (above), 0);
    EXPECT_EQ (f.grid().getLandType (below), 2);
    EXPECT_EQ (f.grid().getLandType (inside), 1);
    // Below a height of 80 there are no bands, so the same box now counts as inside.
    f.port->setSize (820, 79);
    EXPECT_EQ (f.grid().getLandType (above), 1);

    // A note scrolled entirely above the view is a mark at y 2 and still hits there.
    f.port->setSize (820, 80);
    // Row 67 ends at 1224 and the view now starts at 1236, so the note is out of sight by 12
    // pixels.
    f.port->setScrollDocY (67.0f * 18.0f + 30.0f);
    const auto mark = f.grid().getRollNotes().front()->viewBounds();
    EXPECT_EQ (mark, juce::Rectangle<float> (40, 2, 40, 4));
    EXPECT_EQ (f.grid().classifyHit (60, 3).kind, 1);
}

TEST (RollGrid, FollowsTheNoteListAndLassoes)
{
    ToolFixture f;
    auto a = f.phantom (1, 0, 60, 256);
    auto b = f.phantom (1, 512, 60, 256);
    ASSERT_EQ (f.grid().getRollNotes().size(), 2u);
    EXPECT_EQ (f.grid().getObjects().size(), 2u);

    f.tools.selection.setSelected (a, true);
    // a covers x 0 to 40 and b x 80 to 120, so a box from 70 to 90 meets b alone; with add set, a
    // stays selected too.
    f.grid().selectNotesWithinRect ({ 70, 90, 20, 40 }, true); // meets b only
    EXPECT_TRUE (a.isSelected() && b.isSelected());
    f.grid().selectNotesWithinRect ({ 70, 90, 20, 40 }, false);
    EXPECT_FALSE (a.isSelected());
    // The box lies within b but has no width: it selects nothing, yet without add it still clears
    // the old selection.
    f.grid().selectNotesWithinRect ({ 85, 90, 0, 40 }, false);
    EXPECT_FALSE (b.isSelected());

    // No refresh is called: the grid must drop the note's view and its object in answer to the
    // tree change itself.
    f.staff.removeNote (a);
    ASSERT_EQ (f.grid().getRollNotes().size(), 1u);
    EXPECT_EQ (f.grid().getObjects().size(), 1u);
    EXPECT_EQ (f.grid().getRollNotes().front()->getNote().getValueTree(), b.getValueTree());
}

TEST (RollNote, GeometryFollowsSoundAndPreview)
{
    ToolFixture f;
    auto zero = f.phantom (1, 0, 60, 0);
    auto late = f.written (2, 0, 60, 256);
    late.getValueTree().setProperty (ids::soundDelta, 32, nullptr).setProperty (ids::useSoundDelta, true, nullptr);
    auto low = f.written (1, 0, 59, 256);
    // A reference to the grid's own list, which keeps the order in which the notes were added, not
    // their order in time: low is notes[2] although it sounds before late.
    const auto& notes = f.grid().getRollNotes();

    // A duration of 0 would give no width; 3 pixels are the least, so that the note can still be
    // seen.
    EXPECT_EQ (notes[0]->viewBounds(), juce::Rectangle<float> (0, 100, 3, 18));
    // 32 ticks of delta are 5 pixels, so the note is drawn where it sounds, from 165, not at its
    // written start of 160.
    EXPECT_EQ (notes[1]->viewBounds(), juce::Rectangle<float> (165, 100, 40, 18));
    EXPECT_EQ (notes[2]->viewBounds().getY(), 118.0f);

    low.beginPreview();
    // While a preview runs, its bar, position and duration replace the stored ones in the drawing:
    // 160 + 80 = 240, and 128 ticks are 20 pixels.
    low.updatePreview (2, 512, 128);
    EXPECT_EQ (notes[2]->viewBounds(), juce::Rectangle<float> (240, 118, 20, 18));
    EXPECT_TRUE (notes[2]->getDebugInfo().endsWith ("prev=1"));
    juce::ignoreUnused (zero);
}

TEST (RollNote, ColoursByKindSelectionAndVelocity)
{
    ToolFixture f;
    auto phantom = f.phantom (1, 0, 60, 256);
    auto written = f.written (1, 256, 60, 256);
    const auto& notes = f.grid().getRollNotes();

    const auto mid = notes[1]->getColours().fill.getLightness();
    // About 0.62 without an override. Velocity 127 gives 0.35 below, so louder notes are darker.
    EXPECT_NEAR (mid, 0.35f + 34.65f / 127.0f, 0.01f);
    // A stored velocity must change nothing until useSoundVel is set as well.
    written.getValueTree().setProperty (ids::soundVel, 127, nullptr);
    EXPECT_NEAR (notes[1]->getColours().fill.getLightness(), mid, 0.01f); // no override in use
    written.getValueTree().setProperty (ids::useSoundVel, true, nullptr);
    EXPECT_NEAR (notes[1]->getColours().fill.getLightness(), 0.35f, 0.01f);

    const auto c = notes[0]->getColours();
    EXPECT_EQ (c.base, juce::Colour (0xff003300));
    EXPECT_NEAR (c.body.getFloatAlpha(), 0.5f, 0.01f);
    EXPECT_EQ (c.outline, juce::Colour (0xcc000000));
    f.tools.selection.setSelected (phantom, true);
    EXPECT_EQ (notes[0]->getColours().outline, juce::Colour (0xff3fa9f5));
    // The note is still selected here, so the green outline shows that a preview takes precedence
    // over the selection.
    phantom.beginPreview();
    EXPECT_EQ (notes[0]->getColours().outline, juce::Colour (0xff00ff00));
    EXPECT_EQ (notes[0]->getColours().accent, juce::Colours::green);
}

TEST (RollPaint, NotesMarksAndWrittenPositionBar)
{
    ToolFixture f;
    auto selected = f.phantom (1, 0, 60, 256); // x 0 to 40
    auto late = f.written (1, 512, 60, 256); // sounds 32 ticks late
    // 160 ticks are 25 pixels: the written start is at x 80 and the sounding note begins at 105,
    // which leaves the pixels at x 85 to the written-position bar alone.
    late.getValueTree().setProperty (ids::soundDelta, 160, nullptr).setProperty (ids::useSoundDelta, true, nullptr);
    auto gone = f.phantom (2, 0, 60, 256);
    // The note stays in the tree; the mark alone must keep it from being painted.
    gone.getValueTree().setProperty (ids::deleteRequested, true, nullptr);
    f.phantom (3, 0, 120, 256); // far above the view
    f.tools.selection.setSelected (selected, true);

    const auto image = paintGrid (f.grid());
    // Selected: the blue frame just outside, the overlay inside.
    EXPECT_TRUE (near (image.getPixelAt (0, 99), juce::Colour (0xff3fa9f5)));
    // Samples the note's inside, where the selection overlay has to tint the fill towards blue.
    EXPECT_GT (image.getPixelAt (20, 110).getBlue(), image.getPixelAt (20, 110).getRed());
    // The written-position bar lies at the written start, left of the sounding note.
    EXPECT_LT (image.getPixelAt (85, 109).getBrightness(), image.getPixelAt (85, 100).getBrightness());
    // The deleted note is not drawn: the row shows its background there.
    EXPECT_EQ (image.getPixelAt (180, 110), image.getPixelAt (300, 110));
    // The note above the view: a mark in the black top band at x 320.
    EXPECT_FALSE (near (image.getPixelAt (340, 3), juce::Colours::black, 20));
    // The same band where no note lies above it, as a check that the mark is as narrow as its
    // note.
    EXPECT_TRUE (near (image.getPixelAt (300, 3), juce::Colours::black, 2));
    // Beyond the score's end (4 bars, x 640) the grid is darkened.
    EXPECT_LT (image.getPixelAt (700, 150).getBrightness(), 0.3f);
}

TEST (PianoRollKeyboard, LabelsAndPicture)
{
    ToolFixture f;
    PianoRollLaneHeader header;
    // The keyboard takes its geometry from the port, so keys and grid rows line up and the port
    // can supply the sample points below.
    header.setRollPort (*f.port);
    header.wireRollPortScrollRepaint (*f.port);
    header.setSize (60, 300);
    auto* keyboard = header.getKeyboard();
    ASSERT_NE (keyboard, nullptr);
    // Ten full octaves have 50 black and 70 white keys; the last eight pitches, 120 to 127, add 3
    // and 5. Together they make 128.
    EXPECT_EQ (keyboard->getBlackKeys().size(), 53u);
    EXPECT_EQ (keyboard->getWhiteKeys().size(), 75u);

    juce::StringArray labels;
    for (auto pitch : keyboard->getWhiteKeys())
        if (auto label = PianoRollKeyboard::labelOf (pitch); label.isNotEmpty())
            labels.add (label);
    // Only the Cs have a label. Pitch 60 is C4, so pitch 0 is C-1 and pitch 120 is C9.
    EXPECT_EQ (labels.joinIntoString (","), "C-1,C0,C1,C2,C3,C4,C5,C6,C7,C8,C9");

    juce::Image image (juce::Image::ARGB, 60, 300, true);
    {
        juce::Graphics g (image);
        keyboard->paintEntireComponent (g, false);
    }
    // Pitch 61 (C#4) is a black key over the left half; pitch 60 a white key.
    const auto c4Top = f.port->getKeyViewY (61);
    // Pitch 61's row starts at y 82, so this samples y 91. The white key of pitch 60 reaches from
    // about 87 to 118, beside and below the black key, and both white samples fall on it.
    EXPECT_TRUE (near (image.getPixelAt (10, static_cast<int> (c4Top) + 9), juce::Colours::black, 2));
    EXPECT_TRUE (near (image.getPixelAt (45, static_cast<int> (c4Top) + 9), juce::Colour (0xffeeeeee), 20));
    EXPECT_TRUE (near (image.getPixelAt (10, static_cast<int> (f.port->getKeyViewY (60)) + 12), juce::Colour (0xffeeeeee), 20));
}

TEST (RollGridTool, MoveAndResizeAtBothEdges)
{
    struct Case
    {
        const char* what;
        // pressX picks the kind of gesture by the zone it hits; dragX is the distance of the last
        // drag.
        float pressX, dragX;
        int pos, dur;
    };
    // The note: bar 1 at 256 for 256 ticks (x 40 to 80); 16 pixels are 102.4 ticks.
    const Case cases[] = {
        { "move", 60, 16, 358, 256 },
        { "resize the end", 75, 16, 256, 358 },
        { "resize the start", 42, 16, 358, 154 },
        { "move back", 60, -16, 154, 256 },
    };
    // Without snapping the results are rounded to whole ticks: 256 + 102.4 gives 358 and 256 -
    // 102.4 gives 154. Resizing the start moves it to 358 and shortens the note to 154, so its end
    // stays at 512.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        ToolFixture f;
        auto note = f.phantom (1, 256, 60, 256);
        // Two drags, to show that distances do not add up: 8 and then 16 pixels must give the
        // result of 16, not of 24.
        f.gesture (c.pressX, 105, { 8, c.dragX });
        EXPECT_EQ (note.getPos(), c.pos);
        EXPECT_EQ (note.getDur(), c.dur);
        EXPECT_FALSE (static_cast<bool> (note.getValueTree()[ids::previewMode]));
        // One action for the whole gesture, however many drags it had.
        ASSERT_EQ (f.sent().size(), 1u);
        EXPECT_EQ (f.sent()[0].method, "noteSound");
        EXPECT_EQ (f.sent()[0].dataStr, "C,1,1,256,60,256,1," + juce::String (c.pos) + "," + juce::String (c.dur));
        // After sending, the identity moves to the new place, so that the next record names the
        // note by where it now is.
        EXPECT_EQ (note.getValueTree()[ids::phantomIdf].toString(), "1," + juce::String (c.pos) + "," + juce::String (c.dur));
    }
}

TEST (RollGridTool, GroupAcrossABarLineAndAClickSoundsTheSelection)
{
    ToolFixture f;
    SnapSettings (f.editorState.getOrCreateSnapSettings()).setEnabled (true); // sixteenths, 64 ticks
    auto phantom = f.phantom (1, 768, 60, 256); // x 120 to 160
    auto written = f.written (1, 512, 59, 256, 2, 1);
    f.tools.selection.setSelected (phantom, true);
    f.tools.selection.setSelected (written, true);

    // 64 pixels right: 409.6 ticks, floored to the grid.
    f.gesture (140, 105, { 30, 64 });
    // The 409.6 ticks are floored to 6 steps of 64, 384 ticks. 768 + 384 = 1152 is past the bar's
    // 1024, so the note goes to bar 2 at 128.
    EXPECT_EQ (phantom.getBarId(), 2);
    EXPECT_EQ (phantom.getPos(), 128);
    EXPECT_EQ (written.getBarId(), 1);
    // A written note keeps its notated place and takes the move as a sounding delta.
    EXPECT_EQ (static_cast<int> (written.getValueTree()[ids::soundDelta]), 384); // 896 in bar 1
    ASSERT_EQ (f.sent().size(), 1u);
    EXPECT_EQ (f.sent()[0].dataStr, "C,1,1,768,60,256,2,128,256;W,1,1,2,1,,384,256");

    // A plain click on the moved phantom note: both notes again.
    f.gesture (200, 105, {});
    // A click on a note that is already selected must not reduce the selection to that note.
    EXPECT_TRUE (phantom.isSelected() && written.isSelected());
    ASSERT_EQ (f.sent().size(), 2u);
    // Nothing moved, so old and new place are equal in the phantom note's record: its identity was
    // updated by the first gesture.
    EXPECT_EQ (f.sent()[1].dataStr, "C,1,2,128,60,256,2,128,256;W,1,1,2,1,,384,256");
}

TEST (RollGridTool, PhantomNoteDrawnInPhantomMode)
{
    ToolFixture f;
    SnapSettings (f.editorState.getOrCreateSnapSettings()).setEnabled (true);
    f.editorState.setActiveTool (KeyEditorActiveTool::Phantom);
    EXPECT_EQ (f.tool->getMode(), RollGridToolMode::Phantom);
    // Outside the lasso mode the tool has no hints to paint and gives up its place as painter.
    EXPECT_EQ (f.lanes.hints, nullptr);

    auto existing = f.phantom (1, 0, 60, 256);
    f.gesture (20, 105, { 40 });
    EXPECT_EQ (f.staff.getNoteListSt().getNumChildren(), 1); // a note is not drawn over
    EXPECT_TRUE (f.sent().empty());

    // Pitch 62's row, in bar 2 at 170 px (64 ticks, floored), dragged 40 px (256 ticks).
    f.gesture (170, 70, { 1, 40 });
    ASSERT_EQ (f.staff.getNoteListSt().getNumChildren(), 2);
    const Note drawn (f.staff.getNoteListSt().getChild (1));
    EXPECT_TRUE (drawn.isPhantom());
    EXPECT_EQ (drawn.getPitch(), 62);
    EXPECT_EQ (drawn.getVel(), 100);
    ASSERT_EQ (f.sent().size(), 1u);
    EXPECT_EQ (f.sent()[0].method, "commandNoteInsert");
    EXPECT_EQ (f.sent()[0].dataStr, "1,2,64,62,100,256");

    // A press of one grid step only, and one outside the score, which draws nothing.
    f.gesture (330, 70, {});
    EXPECT_EQ (f.sent().back().dataStr, "1,3,64,62,100,64");
    f.gesture (700, 70, {});
    EXPECT_EQ (f.sent().size(), 2u);
    juce::ignoreUnused (existing);
}

TEST (RollGridTool, EraseStrokeErasesTheSelection)
{
    ToolFixture f;
    auto phantom = f.phantom (1, 0, 60, 256);
    auto written = f.written (1, 512, 60, 256, 3, 0);
    written.setSoundDurAndUse (100);
    auto other = f.phantom (3, 0, 60, 256);
    f.tools.selection.setSelected (other, true);

    // The pointer visits x 20, 60, 90 and 110: the phantom note, a gap, then the written note
    // twice, which must still give a single record.
    f.gesture (20, 105, { 40, 70, 90 }, ctrlKeys);
    // Both phantom notes are gone, including the selected one in bar 3 that the stroke never
    // touched. The written note remains and loses only its sounding duration of 100, so its
    // notated 256 applies again.
    EXPECT_EQ (f.staff.getNoteListSt().getNumChildren(), 1);
    EXPECT_EQ (written.getCalcSoundDur(), 256);
    ASSERT_EQ (f.sent().size(), 1u);
    EXPECT_EQ (f.sent()[0].method, "noteErase");
    EXPECT_EQ (f.sent()[0].dataStr, "1,1,C,0,60,256;1,1,W,3,0,;1,3,C,0,60,256");
    juce::ignoreUnused (phantom);
}

TEST (RollGridTool, EraseClickOnNothingSendsNothing)
{
    ToolFixture f;
    auto kept = f.phantom (1, 0, 60, 256);
    f.tools.selection.setSelected (kept, true);

    // The right button alone starts an erase too. A stroke that meets no note must leave even the
    // selected note alone.
    for (auto mods : { ctrlKeys, juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier) })
        f.gesture (300, 200, {}, mods);
    EXPECT_TRUE (f.sent().empty());
    EXPECT_EQ (f.staff.getNoteListSt().getNumChildren(), 1);
    EXPECT_FALSE (static_cast<bool> (kept.getValueTree()[ids::deleteRequested]));
}

TEST (RollGridTool, LassoWithAndWithoutShiftAndAModeChangeEndsIt)
{
    ToolFixture f;
    auto a = f.phantom (1, 0, 60, 256);
    auto b = f.phantom (2, 0, 60, 256);
    f.tools.selection.setSelected (a, true);
    EXPECT_EQ (f.lanes.hints, f.tool.get());

    // Drags up and to the left from (230, 125) to (150, 90), over b and clear of a, so the tool
    // has to turn negative distances into a proper rectangle.
    const auto lasso = [&f] (juce::ModifierKeys mods)
    {
        f.tool->pointerDown (f.at (230, 125, mods), f.grid().classifyHit (230, 125));
        f.tool->pointerDrag (f.at (150, 90, mods, -80, -35), f.grid().classifyHit (150, 90));
        f.tool->pointerUp (f.at (150, 90, mods));
    };
    // With shift the lasso adds to the selection, so a survives; without it, below, a is dropped.
    lasso (shiftKeys);
    EXPECT_TRUE (a.isSelected() && b.isSelected());
    EXPECT_TRUE (f.lanes.lassoCalls.back().second);

    lasso (juce::ModifierKeys::leftButtonModifier);
    EXPECT_FALSE (a.isSelected());
    EXPECT_TRUE (b.isSelected());
    EXPECT_EQ (f.lanes.lassoCalls.back().first, juce::Rectangle<float> (150, 90, 80, 35));
    EXPECT_FALSE (f.tool->isLassoVisible());

    // Switching tools in the middle of a lasso hides it.
    f.tool->pointerDown (f.at (300, 200), f.grid().classifyHit (300, 200));
    f.tool->pointerDrag (f.at (320, 220, juce::ModifierKeys::leftButtonModifier, 20, 20), f.grid().classifyHit (320, 220));
    EXPECT_TRUE (f.tool->isLassoVisible());
    juce::Image image (juce::Image::ARGB, 400, 300, true);
    {
        juce::Graphics g (image);
        f.tool->paintHints (f.grid(), g);
    }
    // x 300 is the left side of the lasso, halfway down, so this pixel lies on its frame.
    EXPECT_TRUE (near (image.getPixelAt (300, 210), juce::Colour (0xff3fa9f5), 2));
    f.editorState.setActiveTool (KeyEditorActiveTool::Phantom);
    EXPECT_FALSE (f.tool->isLassoVisible());
    EXPECT_FALSE (f.tool->isGestureRunning());
    EXPECT_TRUE (f.sent().empty());
}

TEST (RollGridTool, CursorsFollowTheHover)
{
    ToolFixture f;
    f.phantom (1, 256, 60, 256);
    struct Case
    {
        float x, y;
        cursors::Type type;
    };
    // The first 10 pixels of the note resize its start, the last 10 its end; empty grid offers the
    // lasso.
    for (const auto& c : { Case { 45, 105, cursors::LeftResize }, Case { 75, 105, cursors::RightResize }, Case { 60, 105, cursors::Normal }, Case { 300, 200, cursors::Lasso } })
        EXPECT_EQ (f.tool->pointerHover (f.at (c.x, c.y), f.grid().classifyHit (c.x, c.y)), c.type) << c.x;

    f.editorState.setActiveTool (KeyEditorActiveTool::Phantom);
    // In Phantom mode the tool decides the cursor, even over a note's body.
    EXPECT_EQ (f.tool->chooseCursor (f.grid().classifyHit (60, 105), 60), cursors::Phantom);
    f.editorState.setActiveTool (KeyEditorActiveTool::Scissors);
    EXPECT_EQ (f.tool->chooseCursor (f.grid().classifyHit (60, 105), 60), cursors::Normal);
}
