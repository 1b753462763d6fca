// The roll's paint, pixel for pixel: a small staff with every kind of note
// the roll draws (selected, overlapping, phantom and written, sounding off
// its written place, previewed, deleted, narrower than its name, out of view
// above and below, past the score's end) under the grids, the end bands and
// a tool's hints, at whole-pixel and at fractional zooms and scrolls. Each
// scene is compared with the image the roll painted when it was saved in
// tests/tools/oxt/fixtures, whole and strip by strip; a change to the roll's
// look saves them again with QV_SAVE_ROLL_IMAGES=1 in the environment.

#include "RollTestSupport.h"

#include "tools/oxt/model/Bar.h"
#include "tools/oxt/track/TrackStyleSvc.h"

#include <gtest/gtest.h>

using namespace oxt;
using namespace oxt::roll;

namespace
{
// A tool's hints: a translucent band across the grid with a frame, painted
// under the notes.
struct BandHints : public ToolCanvas::HintsPainter
{
    void paintHints (ToolCanvas&, juce::Graphics& g) override
    {
        g.setColour (juce::Colour (0x3300ff00));
        g.fillRect (juce::Rectangle<float> (150.5f, 60.0f, 300.0f, 120.25f));
        g.setColour (juce::Colour (0xff00aa00));
        g.drawRect (juce::Rectangle<float> (150.5f, 60.0f, 300.0f, 120.25f), 1.0f);
    }
};

struct Scene
{
    const char* name;
    float zoomX;
    float scrollX;
    float zoomY;
    float scrollY;
    bool rowSelected;
    juce::String snap; // a QuantizeValue text, empty for snapping off
};

// Five bars, the third in 3/4, and the notes, scrolled to bar 1's middle.
struct ImageFixture
{
    explicit ImageFixture (const Scene& scene)
    {
        staff = tools.addBarsAndStaff (5);
        Bar (tools.score.getBar (3)).setMeter (3, 4);
        tools.score.setBarLength (3, 768);

        auto state = tools.score.getOrCreateScoreMetaData().getOrCreateKeyEditorState();
        auto camera = state.getOrCreateCameraState();
        camera.setZoomX (scene.zoomX);
        camera.setScrollX (scene.scrollX);
        state.getValueTree().setProperty (ids::globalVerticalZoom, scene.zoomY, nullptr);
        SnapSettings snap (state.getOrCreateSnapSettings());
        snap.setEnabled (scene.snap.isNotEmpty());
        if (scene.snap.isNotEmpty())
            snap.setQuantizeValue (QuantizeValue::fromString (scene.snap));
        if (scene.rowSelected)
            Track::fromStaff (staff)->getValueTree().setProperty (ids::selected, true, nullptr);

        addNotes();

        port = std::make_unique<RollPort> (staff, tools, LaneContext (tools.score, camera, snap), nullptr, styles);
        port->setSize (620, 240);
        port->setScrollDocY (scene.scrollY);
        port->getGrid().setHintsPainter (&hints);
    }

    Note note (int bar, int pos, int pitch, int dur, Note::Type type)
    {
        return staff.addNote (bar, pos, pitch, dur, type);
    }

    void addNotes()
    {
        note (1, 384, 62, 256, Note::Phantom); // across the left edge
        tools.selection.setSelected (note (2, 0, 60, 256, Note::Phantom), true);
        auto loud = note (2, 128, 60, 512, Note::Phantom); // over the selected one
        loud.getValueTree().setProperty (ids::soundVel, 127, nullptr).setProperty (ids::useSoundVel, true, nullptr);
        auto quiet = note (1, 640, 58, 384, Note::Written);
        quiet.getValueTree().setProperty (ids::soundVel, 0, nullptr).setProperty (ids::useSoundVel, true, nullptr);
        auto late = note (2, 512, 64, 256, Note::Written); // sounds late: the written-position bar
        late.setSoundDeltaAndUseFromPos (672);
        auto shorter = note (1, 512, 66, 512, Note::Written);
        shorter.setSoundDurAndUse (200);
        note (3, 0, 59, 64, Note::Written); // narrower than its name
        note (3, 96, 57, 8, Note::Phantom); // narrower than 3 pixels
        tools.selection.setSelected (note (3, 256, 61, 128, Note::Written), true);
        auto dragged = note (3, 512, 55, 256, Note::Phantom);
        dragged.beginPreview();
        dragged.updatePreview (4, 128, 384);
        auto draggedWritten = note (2, 768, 52, 128, Note::Written);
        draggedWritten.beginPreview();
        draggedWritten.updatePreview (2, 800, 256);
        note (4, 256, 63, 256, Note::Phantom).getValueTree().setProperty (ids::deleteRequested, true, nullptr);
        note (4, 512, 120, 256, Note::Phantom); // above the view: a mark in the top band
        tools.selection.setSelected (note (2, 256, 5, 256, Note::Written), true); // below the view
        note (5, 512, 62, 2048, Note::Phantom); // past the score's end
        note (4, 0, 68, 1024, Note::Written); // a whole bar, over the grids
        for (int i = 0; i < 8; ++i) // a run of short notes up the rows
            note (4, i * 96, 48 + i, 96, i % 2 == 0 ? Note::Phantom : Note::Written);
    }

    juce::Image paint()
    {
        auto& grid = port->getGrid();
        juce::Image image (juce::Image::ARGB, grid.getWidth(), grid.getHeight(), true);
        juce::Graphics g (image);
        grid.paintEntireComponent (g, false);
        return image;
    }

    test::FakeOxtera tools;
    Staff staff { juce::ValueTree (ids::STAFF) };
    TrackStyleSvc styles;
    BandHints hints;
    std::unique_ptr<RollPort> port;
};

juce::File fixture (const char* name)
{
    return juce::File (QV_OXT_FIXTURES).getChildFile (juce::String ("roll-paint-") + name + ".png");
}

// The first pixel that differs and how many do, or an empty text.
juce::String differences (const juce::Image& a, const juce::Image& b)
{
    if (a.getBounds() != b.getBounds())
        return "size " + a.getBounds().toString() + " against " + b.getBounds().toString();
    int count = 0;
    juce::String first;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (const auto p = a.getPixelAt (x, y), q = b.getPixelAt (x, y); p.getARGB() != q.getARGB())
                if (count++ == 0)
                    first = "(" + juce::String (x) + ", " + juce::String (y) + ") " + p.toDisplayString (true) + " against " + q.toDisplayString (true);
    return count == 0 ? juce::String() : juce::String (count) + " pixels differ, first " + first;
}
} // namespace

TEST (RollImage, PaintMatchesTheSavedImages)
{
    const Scene scenes[] = {
        { "whole-pixels", 0.15625f, 512.0f, 1.0f, 67.0f * 18.0f - 100.0f, false, "Sixteenth" },
        { "fractional", 0.1234f, 700.3f, 0.75f, 67.0f * 18.0f - 131.3f, true, "Eighth@3:2" },
        { "zoomed-in-no-snap", 0.5f, 900.0f, 1.5f, 61.0f * 18.0f, false, {} },
    };
    const bool save = juce::SystemStats::getEnvironmentVariable ("QV_SAVE_ROLL_IMAGES", {}).isNotEmpty();

    for (const auto& scene : scenes)
    {
        SCOPED_TRACE (scene.name);
        ImageFixture f (scene);
        const auto image = f.paint();
        const auto file = fixture (scene.name);
        if (save)
        {
            file.deleteFile();
            juce::FileOutputStream out (file);
            ASSERT_TRUE (out.openedOk() && juce::PNGImageFormat().writeImageToStream (image, out));
            continue;
        }

        const auto saved = juce::ImageFileFormat::loadFrom (file);
        ASSERT_TRUE (saved.isValid()) << file.getFullPathName();
        EXPECT_EQ (differences (image, saved.convertedToFormat (juce::Image::ARGB)), juce::String());

        // A second paint, from whatever the first kept, looks the same.
        EXPECT_EQ (differences (f.paint(), image), juce::String());

        // So does a paint of any strip, as when a part of the roll is
        // repainted: strips 7 pixels high cut through every row of notes,
        // names and bands at another height.
        for (int top = 0; top < image.getHeight(); top += 7)
        {
            const juce::Rectangle<int> strip (0, top, image.getWidth(), 7);
            auto part = image.createCopy();
            {
                juce::Graphics g (part);
                g.reduceClipRegion (strip);
                g.fillAll (juce::Colours::red);
                f.port->getGrid().paintEntireComponent (g, false);
            }
            EXPECT_EQ (differences (part, image), juce::String()) << "strip at " << top;
        }
    }
}
