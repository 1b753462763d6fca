// The key editor's lines pass behind the tempo marks' labels: painted with
// the play line and a hit point at every place across a mark's box, no
// pixel of either line lies inside the box, whose label stays whole, while
// the lines still run above and below it.

#include "TempoTestSupport.h"
#include "tools/oxt/model/HitPointList.h"
#include "tools/oxt/window/KeyEditor.h"

#include <gtest/gtest.h>

namespace
{
using namespace oxt;

const juce::Colour playLineGreen (0xff17c714);
const juce::Colour hitPointYellow (0xfffcee21);

struct Tools : test::TempoOxtera
{
    void requestTempoCurveAfterTrayOpened() override {}
};

/** A key editor over the support's four bars with the tempo tray open on a
    tempo text "Andante q=96" at 2:0 and a hit point where it stands. */
struct Editor
{
    Editor()
    {
        tools.tempo().setBpmViewRange ({ 40, 180 });
        tools.addMark (2, 0, 96.0f, 2, 0).setLabel ("Andante q=96");
        tools.tempo().setShow (OxtTempoState::Shown);
        juce::ValueTree hit (ids::HITPOINT);
        hit.setProperty (ids::id, 0, nullptr).setProperty (ids::barId, 2, nullptr).setProperty (ids::pos, 0, nullptr).setProperty (ids::label, "Door slam", nullptr);
        tools.score.getOrCreateHitPointList().getValueTree().appendChild (hit, nullptr);
        editor = std::make_unique<KeyEditor> (KeyEditorContext (tools.score, styles), tools.transport, tools);
        editor->setSize (900, 600);
    }

    /** The mark's box in the editor's pixels. */
    juce::Rectangle<int> markBox()
    {
        auto& lane = editor->getTempoTray().getLane();
        return editor->getLocalArea (&lane, lane.getMarkElems().front()->viewBounds().getSmallestIntegerContainer());
    }

    Tools tools;
    TrackStyleSvc styles;
    std::unique_ptr<KeyEditor> editor;
};

int countOf (const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour)
{
    int n = 0;
    area = area.getIntersection (image.getBounds());
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            n += image.getPixelAt (x, y) == colour ? 1 : 0;
    return n;
}
} // namespace

// The play line crossed the "Andante q=96" label, and the hit point's line
// ran down its left edge.
TEST (KeyEditorLabels, ThePlayLineAndHitPointLinesPassBehindATempoMarksLabel)
{
    Editor e;
    ASSERT_TRUE (e.editor->getTempoTray().isVisible());
    const auto box = e.markBox();
    ASSERT_FALSE (box.isEmpty());
    const auto& viewport = e.editor->getViewport();
    const auto markX = juce::roundToInt (viewport.getX() + viewport.poserToViewX (Poser (2, 0)));
    ASSERT_NEAR (box.getX(), markX, 1);

    // Every place of the play line from just before the box to just past it.
    const auto ticksPerPixel = viewport.viewWidthToDocWidth (1.0f);
    for (int dx = -4; dx <= box.getWidth() + 4; dx += 3)
    {
        const auto pos = juce::roundToInt ((float) dx * ticksPerPixel);
        SCOPED_TRACE ("play line " + juce::String (dx) + " px into the box, at 2:" + juce::String (pos));
        e.tools.transport.setPlayLinePoser (Poser (2, juce::jmax (0, pos)));
        const auto image = e.editor->createComponentSnapshot (e.editor->getLocalBounds(), true, 1.0f);

        EXPECT_EQ (countOf (image, box, playLineGreen), 0);
        EXPECT_EQ (countOf (image, box, hitPointYellow), 0);
        // The lines still run where the label is not: above and below it.
        const auto lineX = juce::roundToInt (viewport.getX() + viewport.poserToViewX (e.tools.transport.getPlayLinePoser()));
        const juce::Rectangle<int> above (lineX, box.getY() - 12, 3, 10), below (lineX, box.getBottom() + 2, 3, 10);
        if (lineX != markX)
        {
            EXPECT_GT (countOf (image, above, playLineGreen), 0);
            EXPECT_GT (countOf (image, below, playLineGreen), 0);
        }
        EXPECT_GT (countOf (image, above.withX (markX), hitPointYellow), 0);
        // The label's text is drawn: its dark ink inside the box.
        int ink = 0;
        for (int y = box.getY() + 4; y < box.getBottom() - 4; ++y)
            for (int x = box.getX() + 4; x < box.getRight() - 4; ++x)
                ink += image.getPixelAt (x, y).getBrightness() < 0.4f ? 1 : 0;
        EXPECT_GT (ink, 20);
        if (HasFailure())
            return;
    }
}
