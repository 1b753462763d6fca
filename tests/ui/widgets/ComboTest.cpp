/*
 * Exercises two combo boxes, gui::Combo and ui::Combo, together with the pop-up list
 * ui::ComboPopUpMenu. The tests drive them without a window: presses and hovers are sent straight
 * to a component, callbacks record what they hear, and painting goes to an image whose pixels are
 * sampled. Sample points are tied to the sizes set in each test, so a change of size or layout
 * means choosing them again.
 */
#include "ui/gui/Combo.h"
#include "ui/widgets/Combo.h"
#include "ui/widgets/ComboPopUpMenu.h"

#include "tests/ui/widgets/WidgetTestSupport.h"

#include <gtest/gtest.h>

namespace
{
// Stops at the first pixel within tolerance, which suits text: some pixel of a glyph must come
// close to the colour, but which one depends on the font. The right and bottom edges are
// exclusive, so { 4, 4, 60, 16 } covers x from 4 to 63 and y from 4 to 19.
bool hasColourNear (const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour, int tolerance = 24)
{
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (qvtest::near (image.getPixelAt (x, y), colour, tolerance))
                return true;
    return false;
}
} // namespace

TEST (SimpleCombo, EverySelectionIsReportedChangedOrNot)
{
    gui::Combo combo;
    combo.addOption ("off", "Off");
    combo.addOption ("1024", "1");
    std::vector<juce::String> reported;
    combo.onChange = [&reported] (juce::String id)
    { reported.push_back (id); };

    EXPECT_EQ (combo.getSelectedOption(), nullptr) << "nothing selected at first";
    EXPECT_EQ (combo.getSelectedId(), "");

    struct Case
    {
        const char* id;
        const char* shown;
    };
    // The repeated "1024" must be reported again though nothing changes. The unknown "512" is
    // reported too, yet leaves the selected id empty rather than keeping "1024".
    const Case cases[] = { { "1024", "1024" }, { "1024", "1024" }, { "512", "" }, { "off", "off" } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.id);
        combo.setSelectedId (c.id);
        EXPECT_EQ (combo.getSelectedId(), c.shown);
        EXPECT_EQ (reported.back(), c.id) << "onChange hears the id, known or not";
    }
    EXPECT_EQ (reported.size(), 4u);

    combo.getSelectedValue() = "1024";
    // The test calls valueChanged itself, so the result can be checked at once. The selection was
    // "off" before, which makes "1024" as the last report proof of a new one.
    combo.valueChanged (combo.getSelectedValue());
    EXPECT_EQ (reported.back(), "1024") << "an observed value selects through setSelectedId";
}

TEST (SimpleCombo, RowsStackTwentyPixelsAndAPickSelects)
{
    gui::Combo combo;
    for (auto id : { "a", "b", "c" })
        combo.addOption (id, juce::String ("Option ") + id);
    // Three rows of 20 fill the height of 60, and each takes the menu's full width of 96.
    combo.getMenu().setSize (96, 60);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ (combo.getOptions()[(size_t) i]->getBounds(), juce::Rectangle<int> (0, i * 20, 96, 20));
    EXPECT_EQ (combo.getOptions()[0]->getParentComponent(), &combo.getMenu());

    juce::String picked;
    combo.onChange = [&picked] (juce::String id)
    { picked = id; };
    qvtest::pressAt (*combo.getOptions()[1], { 5, 5 });
    EXPECT_EQ (picked, "b");
    EXPECT_EQ (combo.getSelectedId(), "b");
}

TEST (SimpleCombo, APickWhoseCallbackDeletesTheComboIsSafe)
{
    auto combo = std::make_unique<gui::Combo>();
    combo->addOption ("a", "A");
    // The callback destroys the combo while the press on its row is still being handled, so
    // nothing that runs after onChange on that path may use the combo again. The null pointer
    // checked below shows that the callback did run.
    combo->onChange = [&combo] (juce::String)
    { combo.reset(); };
    qvtest::pressAt (*combo->getOptions()[0], { 5, 5 });
    EXPECT_EQ (combo, nullptr);
}

TEST (SimpleCombo, PaintsTheSelectionAndLightsAHoveredRow)
{
    // Declared before the combo, so it is destroyed after it and covers the combo's whole life.
    qvtest::ScopedKitLook look;
    gui::Combo combo;
    combo.addOption ("a", "Quarter");
    combo.setSize (120, 24);

    auto image = qvtest::paintToImage (combo);
    EXPECT_TRUE (qvtest::near (image.getPixelAt (40, 4), juce::Colour (0xff666666)));
    // The searched area ends at x = 63, well short of the arrow near x = 105, whose white would
    // otherwise pass for text.
    EXPECT_FALSE (hasColourNear (image, { 4, 4, 60, 16 }, juce::Colours::white, 40)) << "no text without a selection";
    EXPECT_TRUE (qvtest::near (image.getPixelAt (105, 10), juce::Colours::white)) << "the arrow";

    combo.setSelectedId ("a");
    image = qvtest::paintToImage (combo);
    EXPECT_TRUE (hasColourNear (image, { 4, 4, 60, 16 }, juce::Colours::white, 40));

    auto& row = *combo.getOptions()[0];
    // The menu is never sized in this test, so the row is given a size of its own before it is
    // painted.
    row.setSize (100, 20);
    image = qvtest::paintToImage (row);
    // x = 60 lies to the right of the area searched for text below, so it shows the row's
    // background alone.
    EXPECT_TRUE (qvtest::near (image.getPixelAt (60, 10), juce::Colour (0xff666666)));
    row.mouseEnter (qvtest::mouseEventAt (row, { 5, 5 }));
    image = qvtest::paintToImage (row);
    EXPECT_TRUE (qvtest::near (image.getPixelAt (60, 10), juce::Colour (0xffcccccc)));
    EXPECT_TRUE (hasColourNear (image, { 4, 4, 50, 12 }, juce::Colour (0xff333333), 40)) << "dark text";
    row.mouseExit (qvtest::mouseEventAt (row, { 5, 5 }));
    EXPECT_FALSE (row.isHovered());
}

TEST (PopUpCombo, PaintsTheOffStyleAndTheSelectedStyle)
{
    qvtest::ScopedKitLook look;
    ui::Combo combo;
    combo.addItem ("off", "Off");
    combo.addItem ("8", "Eighth");
    combo.setSize (100, 22);

    {
        SCOPED_TRACE ("a fresh combo: empty off id and selection, so the off style and no text");
        const auto image = qvtest::paintToImage (combo);
        EXPECT_TRUE (qvtest::near (image.getPixelAt (50, 10), juce::Colour (0xff888888)));
        // 0x99 / 255 is 0.6, so white over the grey 136 gives 136 + 0.6 * 119, about 207 per
        // channel. The tolerance of 4 leaves room for rounding.
        EXPECT_TRUE (qvtest::near (image.getPixelAt (50, 2), juce::Colour (0xff888888).interpolatedWith (juce::Colours::white, 0x99 / 255.0f), 4)) << "the light line";
        EXPECT_FALSE (hasColourNear (image, { 4, 4, 60, 14 }, juce::Colours::white, 40));
    }

    // The off style depends on the selected id matching the off id. Both were empty before and
    // both are "off" now, so the style stays, but the id now names an item and its text appears.
    combo.setOffValueId ("off");
    combo.setSelectedIdLocally ("off");
    {
        SCOPED_TRACE ("off item shown");
        const auto image = qvtest::paintToImage (combo);
        const auto lit = juce::Colour (0xff888888).interpolatedWith (juce::Colours::white, 0x99 / 255.0f);
        EXPECT_TRUE (qvtest::near (image.getPixelAt (80, 10), juce::Colour (0xff888888)));
        EXPECT_TRUE (qvtest::near (image.getPixelAt (80, 2), lit, 4)) << "the light line";
        EXPECT_TRUE (qvtest::near (image.getPixelAt (3, 2), lit, 4)) << "from x = 3";
        // With a width of 100 the line covers x from 3 up to 96; 97 is the first pixel past its
        // end.
        EXPECT_FALSE (qvtest::near (image.getPixelAt (97, 2), lit, 4)) << "to w - 3";
        EXPECT_TRUE (qvtest::near (image.getPixelAt (50, 1), juce::Colour (0xff888888))) << "no heavy border";
        EXPECT_TRUE (hasColourNear (image, { 4, 4, 40, 14 }, juce::Colours::white, 40)) << "the off item's text";
    }

    // "8" differs from the off id, so the fill darkens, a black border reaches y = 1 and the light
    // line at y = 2 goes.
    combo.setSelectedIdLocally ("8");
    {
        SCOPED_TRACE ("another item shown");
        const auto image = qvtest::paintToImage (combo);
        EXPECT_TRUE (qvtest::near (image.getPixelAt (80, 10), juce::Colour (0xff666666)));
        EXPECT_TRUE (qvtest::near (image.getPixelAt (50, 1), juce::Colours::black, 40)) << "the heavy border";
        EXPECT_TRUE (qvtest::near (image.getPixelAt (80, 2), juce::Colour (0xff666666))) << "no light line";
        EXPECT_TRUE (hasColourNear (image, { 4, 4, 60, 14 }, juce::Colours::white, 40)) << "the item's text";
    }
}

TEST (PopUpCombo, ListRowsReportTheirItem)
{
    std::vector<ui::ComboItem> items { { "a", "A" }, { "b", "B" } };
    ui::ComboPopUpMenu menu (items);
    // The rows must exist before setSize, which is what lays them out here: two rows of 20 put the
    // second at y = 20.
    menu.buildOptionRects();
    menu.setSize (80, 40);
    ASSERT_EQ (menu.getRows().size(), 2u);
    EXPECT_EQ (menu.getRows()[1]->getBounds(), juce::Rectangle<int> (0, 20, 80, 20));

    juce::String chosen;
    menu.onItemChosen = [&chosen] (ui::ComboItem item)
    { chosen = item.id; };
    qvtest::pressAt (*menu.getRows()[1], { 3, 3 });
    EXPECT_EQ (chosen, "b");

    int dismissed = 0;
    menu.onDismiss = [&dismissed]
    { ++dismissed; };
    // The press goes to the menu itself and not to a row. The list is 40 high, so y = 10 is inside
    // and keeps it open, while y = 45 falls below it and dismisses it.
    qvtest::pressAt (menu, { 10, 10 });
    EXPECT_EQ (dismissed, 0) << "inside the list";
    qvtest::pressAt (menu, { 10, 45 });
    EXPECT_EQ (dismissed, 1);
}
