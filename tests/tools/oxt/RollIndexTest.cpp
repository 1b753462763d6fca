// The roll's index of notes by time: after every kind of edit, the notes it
// finds in a range of columns are every note that meets them, in paint order,
// and the lasso and hit tests built on it answer as a walk over all notes.
// The paint's kept outlines and names look as drawn afresh.

#include "RollTestSupport.h"

#include "music/MidiUtils.h"
#include "tools/oxt/track/TrackStyleSvc.h"
#include "ui/gfx/FontStyle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

using namespace oxt;
using namespace oxt::roll;

namespace
{
// Twenty 4/4 bars (160 pixels each at the default zoom), one staff, and an
// 800 x 300 roll of it scrolled so that pitch 60's row starts at y 100.
struct IndexFixture
{
    IndexFixture()
    {
        staff = tools.addBarsAndStaff (20);
        auto state = tools.score.getOrCreateScoreMetaData().getOrCreateKeyEditorState();
        port = std::make_unique<RollPort> (staff, tools, LaneContext (tools.score, state.getOrCreateCameraState(), SnapSettings (state.getOrCreateSnapSettings())), nullptr, styles);
        port->setSize (820, 300);
        port->setScrollDocY (67.0f * 18.0f - 100.0f);
    }

    RollGrid& grid() { return port->getGrid(); }

    Note note (int bar, int pos, int pitch, int dur, Note::Type type = Note::Phantom)
    {
        return staff.addNote (bar, pos, pitch, dur, type);
    }

    // What a walk over every note finds in the columns: the notes whose
    // rectangle meets them, in paint order.
    std::vector<RollNote*> walk (float x0, float x1)
    {
        std::vector<RollNote*> found;
        for (const auto& n : grid().getRollNotes())
            if (const auto b = n->viewBounds(); b.getRight() >= x0 && b.getX() <= x1)
                found.push_back (n.get());
        return found;
    }

    // Every note meeting each window is found, and the found ones keep the
    // roll's order.
    void expectIndexMatchesWalk()
    {
        for (const auto& [x0, x1] : { std::pair { -2.0f, 822.0f }, { 0.0f, 0.0f }, { 150.0f, 170.0f }, { 400.0f, 401.0f }, { -5000.0f, -10.0f }, { 830.0f, 4000.0f } })
        {
            SCOPED_TRACE (juce::String (x0) + ".." + juce::String (x1));
            const auto found = grid().getRollNotesInColumns (x0, x1);
            for (auto* n : walk (x0, x1))
                EXPECT_NE (std::find (found.begin(), found.end(), n), found.end()) << n->getDebugInfo();
            EXPECT_TRUE (std::is_sorted (found.begin(), found.end(), [] (auto* a, auto* b)
                                         { return a->order < b->order; }));
        }
    }

    test::FakeOxtera tools;
    Staff staff { juce::ValueTree (ids::STAFF) };
    TrackStyleSvc styles;
    std::unique_ptr<RollPort> port;
};
} // namespace

TEST (RollIndex, KeepsInStepWithEveryKindOfEdit)
{
    IndexFixture f;
    auto a = f.note (1, 0, 60, 256); // x 0 to 40
    auto b = f.note (3, 512, 62, 256); // x 400 to 440
    auto w = f.note (2, 0, 64, 256, Note::Written); // x 160 to 200
    auto longOne = f.note (1, 0, 40, 1024 * 8); // from x 0 over eight bars
    f.note (30, 0, 60, 256); // a bar the score lacks: drawn at tick 0

    struct Edit
    {
        const char* what;
        std::function<void()> apply;
        RollNote* expectedIn400; // a note the columns 400..401 must hold, or null
    };
    const auto& notes = f.grid().getRollNotes();
    const std::vector<Edit> edits {
        { "as read", [] {}, notes[1].get() },
        { "a position", [&] { a.getValueTree().setProperty (ids::pos, 2560, nullptr); }, notes[0].get() },
        { "a bar id", [&] { b.getValueTree().setProperty (ids::barId, 8, nullptr); }, nullptr },
        { "a sounding delta", [&] { w.getValueTree().setProperty (ids::soundDelta, 1536, nullptr).setProperty (ids::useSoundDelta, true, nullptr); }, notes[2].get() },
        { "a preview and its end", [&] { w.beginPreview(); w.updatePreview (9, 0, 64); w.commitPreview(); }, nullptr },
        { "a bar grown before the notes", [&] { f.tools.score.setBarLength (1, 4096); }, nullptr },
        { "a bar shrunk back", [&] { f.tools.score.setBarLength (1, 1024); }, nullptr },
        { "a note inserted first", [&] { f.staff.getOrCreateNoteListSt().addChild (juce::ValueTree (ids::NOTE).setProperty (ids::barId, 3, nullptr).setProperty (ids::pos, 512, nullptr).setProperty (ids::dur, 64, nullptr).setProperty (ids::pitch, 70, nullptr).setProperty (ids::type, 2, nullptr), 0, nullptr); }, nullptr },
        { "a note removed", [&] { f.staff.removeNote (a); }, nullptr },
        { "the long note shortened", [&] { longOne.getValueTree().setProperty (ids::dur, 16, nullptr); }, nullptr },
        { "the camera scrolled", [&] { f.tools.score.getOrCreateScoreMetaData().getOrCreateKeyEditorState().getOrCreateCameraState().setScrollX (1024.0f); }, nullptr },
        { "the camera zoomed", [&] { f.tools.score.getOrCreateScoreMetaData().getOrCreateKeyEditorState().getOrCreateCameraState().setZoomX (0.01f); }, nullptr },
    };

    for (const auto& edit : edits)
    {
        SCOPED_TRACE (edit.what);
        auto* expected = edit.expectedIn400;
        edit.apply();
        f.expectIndexMatchesWalk();
        if (expected != nullptr)
        {
            const auto found = f.grid().getRollNotesInColumns (400.0f, 401.0f);
            EXPECT_NE (std::find (found.begin(), found.end(), expected), found.end());
        }
    }
    EXPECT_EQ (f.grid().getRollNotes().size(), 5u);
    EXPECT_EQ (f.grid().getObjects().size(), 5u);
}

TEST (RollIndex, LassoClearsSelectedNotesOutOfViewAndHitsTheTopmost)
{
    IndexFixture f;
    auto far = f.note (20, 0, 60, 256); // far right of the view
    auto under = f.note (1, 0, 60, 256); // x 0 to 40
    auto over = f.note (1, 128, 60, 256); // x 20 to 60, painted above

    // Selected through the model, not through the roll.
    far.getValueTree().setProperty (ids::selected, true, nullptr);
    EXPECT_EQ (f.grid().getSelectedRollNotes().size(), 1u);

    f.grid().selectNotesWithinRect ({ 30, 105, 5, 5 }, false);
    EXPECT_FALSE (far.isSelected());
    EXPECT_TRUE (under.isSelected() && over.isSelected());
    EXPECT_EQ (f.grid().getSelectedRollNotes().size(), 2u);

    f.grid().selectNotesWithinRect ({}, false);
    EXPECT_TRUE (f.grid().getSelectedRollNotes().empty());
    EXPECT_FALSE (under.isSelected() || over.isSelected());

    // A lasso dragged beyond the grid's left edge still meets what lies there.
    f.tools.score.getOrCreateScoreMetaData().getOrCreateKeyEditorState().getOrCreateCameraState().setScrollX (1024.0f);
    f.grid().selectNotesWithinRect ({ -150, 105, 20, 5 }, false);
    EXPECT_TRUE (under.isSelected() && over.isSelected());

    f.tools.score.getOrCreateScoreMetaData().getOrCreateKeyEditorState().getOrCreateCameraState().setScrollX (0.0f);
    EXPECT_EQ (f.grid().classifyHit (30, 105).note, f.grid().getRollNotes()[2].get());
    EXPECT_EQ (f.grid().classifyHit (10, 105).note, f.grid().getRollNotes()[1].get());
    EXPECT_EQ (f.grid().classifyHit (10, 140).note, nullptr);
}

TEST (RollPaintCache, OutlinesAndNamesMatchDrawingThemDirectly)
{
    IndexFixture f;
    struct Case
    {
        juce::Rectangle<float> area;
        juce::Colour colour;
        int pitch;
    };
    const Case cases[] = {
        { { 10, 10, 40, 18 }, juce::Colour (0xcc000000), 60 }, // whole pixels: copied
        { { 10, 10, 40, 18 }, juce::Colour (0xff3fa9f5), 61 }, // the same size in another colour
        { { 20, 40, 3, 18 }, juce::Colour (0xcc000000), 127 }, // narrower than its name
        { { 10.5f, 10, 40, 18 }, juce::Colour (0xff00ff00), 0 }, // half a pixel: stroked
    };
    const auto paint = [] (std::function<void (juce::Graphics&)> draw)
    {
        juce::Image image (juce::Image::ARGB, 80, 80, true, juce::SoftwareImageType());
        juce::Graphics g (image);
        g.fillAll (juce::Colour (0xff808080));
        draw (g);
        return image;
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.area.toString());
        for (int pass = 0; pass < 2; ++pass) // the second from the cache
        {
            const auto fast = paint ([&] (juce::Graphics& g)
                                     {
                f.grid().drawNoteOutline (g, c.area, c.colour);
                g.setColour (juce::Colours::white);
                f.grid().drawNoteName (g, c.pitch, c.area.reduced (4.0f)); });
            const auto direct = paint ([&] (juce::Graphics& g)
                                       {
                g.setColour (c.colour);
                g.drawRoundedRectangle (c.area.getX() + 0.5f, c.area.getY() + 0.5f, c.area.getWidth() - 1.0f, c.area.getHeight() - 1.0f, 1.0f, 1.0f);
                g.setColour (juce::Colours::white);
                g.setFont (gfx::getFont (gfx::FontStyle::NoteName));
                g.drawText (utils::midi::pitchToNoteName (static_cast<juce::int8> (c.pitch)), c.area.reduced (4.0f), juce::Justification::centredLeft, false); });

            int worst = 0;
            for (int y = 0; y < 80; ++y)
                for (int x = 0; x < 80; ++x)
                {
                    const auto a = fast.getPixelAt (x, y), b = direct.getPixelAt (x, y);
                    worst = std::max ({ worst, std::abs (a.getRed() - b.getRed()), std::abs (a.getGreen() - b.getGreen()), std::abs (a.getBlue() - b.getBlue()) });
                }
            EXPECT_LE (worst, 2);
        }
    }
}
