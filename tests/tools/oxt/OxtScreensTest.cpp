// Oxtera's screens as a musician looks at them, each painted into an image,
// no display needed: no mark clipped or covered, nothing left transparent,
// every text clear of what stands beside it. The welcome page stands on its
// own background with a legible version; a velocity stick at the lane's
// left edge is as whole as any other; the velocity lane leaves the notes of
// the roll beneath it uncovered; and no drop-down's text meets its arrow,
// over every item of every drop-down of the editor.

#include "RowOverRoll.h"

#include "tests/ui/UiTestSupport.h"
#include "tools/oxt/Wizard.h"
#include "tools/oxt/automation/AuPref.h"
#include "tools/oxt/tempo/TempoHeader.h"
#include "tools/oxt/window/MainToolbar.h"

#include <gtest/gtest.h>

using namespace oxt;
using oxt::test::RowOverRoll;

namespace
{
/** The relative luminance of a colour, as contrast ratios count it. */
double luminance (juce::Colour c)
{
    const auto channel = [] (juce::uint8 v)
    {
        const auto x = v / 255.0;
        return x <= 0.03928 ? x / 12.92 : std::pow ((x + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel (c.getRed()) + 0.7152 * channel (c.getGreen()) + 0.0722 * channel (c.getBlue());
}

double contrast (juce::Colour a, juce::Colour b)
{
    const auto la = luminance (a), lb = luminance (b);
    return (std::max (la, lb) + 0.05) / (std::min (la, lb) + 0.05);
}
} // namespace

// The page painted nothing under itself: 86% of its picture was transparent,
// and its grey version text stood on whatever lay below it.
TEST (OxtScreens, TheWelcomePageStandsOnItsOwnBackgroundWithALegibleVersion)
{
    qvtest::ScopedKitLook look;
    WzPageWelcome page (OxtState (juce::ValueTree (ids::OXT_STATE)));
    page.setSize (600, 400);
    const auto image = qvtest::paintToImage (page);

    int transparent = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            transparent += image.getPixelAt (x, y).getAlpha() < 255 ? 1 : 0;
    EXPECT_EQ (transparent, 0);

    // The version's darkest ink against the page, as large text needs it
    // at least (4.5:1), and enough of it to read.
    const juce::Rectangle<int> version (page.getWidth() - 110, 30, 90, 20);
    double best = 1.0;
    int inked = 0;
    for (int y = version.getY(); y < version.getBottom(); ++y)
        for (int x = version.getX(); x < version.getRight(); ++x)
        {
            const auto c = contrast (image.getPixelAt (x, y), WzPageWelcome::background);
            best = std::max (best, c);
            inked += c > 2.0 ? 1 : 0;
        }
    EXPECT_GE (best, 4.5);
    EXPECT_GT (inked, 60);
}

// A stick rising at the lane's left edge was reported half clipped: drawn
// with the roll beneath it in the key editor's row, the stick of a note at
// the very start is as wide as one in the middle of the lane, its outline
// on both sides.
TEST (OxtScreens, AVelocityStickAtTheLanesLeftEdgeIsWhole)
{
    RowOverRoll r;
    r.written (1, 0, 60, 256, 100);
    r.written (2, 0, 60, 256, 100);
    const auto image = r.paint (LaneType::Velocity);
    auto& lane = r.row->getVelocityLane();
    const auto y = lane.getBottom() - 10;
    const auto profile = [&] (int from)
    {
        juce::String columns;
        for (int x = from - 2; x < from + 12; ++x)
            columns << (image.getPixelAt (x, y).getRed() > 150 && image.getPixelAt (x, y).getGreen() < 90 ? "p" : image.getPixelAt (x, y).getBrightness() < 0.05f ? "k" : ".");
        return columns;
    };
    auto& velLane = lane.getVelCon().getLane();
    const auto first = lane.getX() + juce::roundToInt (velLane.stickX (Note (r.staff.getNoteListSt().getChild (0))));
    const auto second = lane.getX() + juce::roundToInt (velLane.stickX (Note (r.staff.getNoteListSt().getChild (1))));
    ASSERT_EQ (first, lane.getX());
    EXPECT_EQ (profile (first).substring (2), profile (second).substring (2));
    EXPECT_EQ (profile (first).substring (2, 12), "kppppppppk");
}

// The velocity lane lies over the lower half of the roll: its sticks lay
// over the flute's D5 and E5, their boxes dimmed and crossed. Every note the
// roll draws under the lane reads as the roll alone draws it, whatever
// sticks rise there, and the sticks still rise around them.
TEST (OxtScreens, TheVelocityLaneLeavesTheNotesBeneathItUncovered)
{
    RowOverRoll r;
    // Notes of the lower half, each stick rising through the notes after it.
    r.written (1, 0, 74, 128, 110);    // D5
    r.written (1, 64, 76, 512, 127);   // E5
    r.written (1, 256, 72, 256, 90);   // C5
    r.written (1, 320, 79, 384, 60);   // G5
    r.written (2, 0, 74, 1024, 127);   // D5, a whole bar
    r.written (2, 512, 77, 256, 40);   // F5
    const auto rollAlone = r.paint (LaneType::None);
    const auto withLane = r.paint (LaneType::Velocity);

    auto& grid = r.row->getRollPort().getGrid();
    const auto lane = r.row->getVelocityLane().getBounds();
    int notes = 0;
    for (const auto& box : grid.getNoteBoxes (grid.getLocalArea (r.row, lane.toFloat())))
    {
        const auto inRow = r.row->getLocalArea (&grid, box).getSmallestIntegerContainer().getIntersection (lane);
        if (inRow.isEmpty())
            continue;
        ++notes;
        EXPECT_EQ (oxt::test::differingPixels (rollAlone, withLane, inRow), 0) << "a note at " << inRow.toString() << " is painted over";
    }
    EXPECT_GE (notes, 5) << "the fixture puts its notes under the lane";

    // The first D5's stick, at 110, rises above the notes it crosses.
    const auto x = lane.getX() + juce::roundToInt (r.row->getVelocityLane().getVelCon().getLane().stickX (Note (r.staff.getNoteListSt().getChild (0)))) + 5;
    int pink = 0;
    for (int y = lane.getY() + 2; y < lane.getBottom(); ++y)
        pink += withLane.getPixelAt (x, y).getRed() > 150 && withLane.getPixelAt (x, y).getGreen() < 90 ? 1 : 0;
    EXPECT_GT (pink, lane.getHeight() / 3);
}

namespace
{
/** The columns of a drop-down's text ink and of its arrow, painted with its
    text and with the text in no colour. */
struct ComboInk
{
    int textRight = -1, arrowLeft = -1;
};

ComboInk inkOf (ui::Combo& combo, const juce::String& id)
{
    combo.setSelectedIdLocally (id);
    const auto withText = qvtest::paintToImage (combo);
    const auto colour = combo.getTextColor();
    combo.setTextColor (juce::Colours::transparentBlack);
    const auto without = qvtest::paintToImage (combo);
    combo.setTextColor (colour);
    ComboInk ink;
    const auto w = combo.getWidth(), h = combo.getHeight();
    for (int y = 3; y < h - 3; ++y)
        for (int x = 3; x < w - 3; ++x)
            if (withText.getPixelAt (x, y) != without.getPixelAt (x, y))
                ink.textRight = std::max (ink.textRight, x);
    // The arrow: the first column, from the middle on, of the bare box's
    // arrow row that is not the box.
    const auto row = (h - 4) / 2 + 1;
    for (int x = w / 2; x < w - 3 && ink.arrowLeft < 0; ++x)
        if (without.getPixelAt (x, row) != without.getPixelAt (w / 2, row))
            ink.arrowLeft = x;
    return ink;
}
} // namespace

// "1/16" in the tempo tray's snap combo ran into its arrow. Every item of
// every drop-down of the key editor, at the size its window gives it: the
// tempo snap, the toolbar's snap resolution and tuplet, and the automation
// tabs' controller and colour choices.
TEST (OxtScreens, NoDropDownsTextMeetsItsArrow)
{
    qvtest::ScopedKitLook look;
    OxtTempoState tempoState (juce::ValueTree (ids::TEMPO_STATE));
    TempoHeader header (tempoState);
    header.setSize (100, 200);

    KeyEditorState editorState (juce::ValueTree (ids::KEY_EDITOR_STATE));
    EditToolbar toolbar (editorState);
    toolbar.setSize (EditToolbar::calcWidth(), 30);
    auto& snap = toolbar.getSnapToolbar().getSnapSettingsWidget();

    test::FakeOxtera tools;
    au::pref::AuTabPanel tab (0, tools);
    tab.setSize (520, 20);

    struct Case
    {
        const char* name;
        ui::Combo& combo;
    };
    const Case cases[] = {
        { "tempo snap", header.getSnapCombo() },
        { "snap resolution", snap.getResolutionCombo() },
        { "snap tuplet", snap.getTupletCombo() },
        { "automation controller", tab.getControllerMenu() },
        { "automation colour", tab.getColorMenu() },
    };
    for (const auto& c : cases)
    {
        ASSERT_GT (c.combo.getWidth(), 0) << c.name;
        ASSERT_FALSE (c.combo.getItems().empty()) << c.name;
        for (const auto& item : c.combo.getItems())
        {
            SCOPED_TRACE (juce::String (c.name) + ": " + item.text + " at " + c.combo.getBounds().toString());
            const auto ink = inkOf (c.combo, item.id);
            ASSERT_GE (ink.arrowLeft, 0);
            EXPECT_GE (ink.textRight, 0) << "the text is drawn";
            EXPECT_LT (ink.textRight, ink.arrowLeft - 1) << "the text meets the arrow";
        }
    }
}
