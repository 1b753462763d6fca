/*
 * Checks the hub's layout as plain arithmetic, without a window, and then that a real hub reports
 * both ways of closing through one callback.
 */
#include "app/KitHubWindow.h"
#include "ui/gadget/GadgetButton.h"

#include <gtest/gtest.h>

TEST (KitHubWindow, LayoutAtTheDefaultSizeAndWhenNarrow)
{
    using R = juce::Rectangle<int>;
    // Buttons stand 16 apart and end 20 short of the right edge: 607 + 123 = 730. The 440 by 400
    // picture is halved and centred in the left 275 columns: (275 - 220) / 2 gives 27.
    const auto l = KitHubWindow::computeLayout (750, 400, { 0, 0, 440, 400 });
    EXPECT_EQ (l.reinstall, R (315, 320, 170, 40));
    EXPECT_EQ (l.ok, R (501, 320, 90, 40));
    EXPECT_EQ (l.uninstall, R (607, 320, 123, 40));
    EXPECT_EQ (l.title, R (315, 60, 415, 40));
    EXPECT_EQ (l.text, R (315, 100, 415, 220));
    EXPECT_EQ (l.picture, R (27, 100, 220, 200));

    // The text column would run from 315 to 310, so its widths become 0, not negative.
    const auto narrow = KitHubWindow::computeLayout (330, 400, { 0, 0, 440, 400 });
    EXPECT_EQ (narrow.title.getWidth(), 0);
    EXPECT_EQ (narrow.text.getWidth(), 0);
    EXPECT_EQ (narrow.reinstall.getWidth() + narrow.ok.getWidth() + narrow.uninstall.getWidth(), 0);
    EXPECT_EQ (narrow.picture, l.picture);

    EXPECT_EQ (KitHubWindow::computeLayout (750, 400, {}).picture, R (0, 0, 275, 400)); // no picture
}

TEST (KitHubWindow, CloseButtonAndOkDoTheSame)
{
    int closes = 0;
    KitHubWindow hub ([] {}, [] {}, [&] { ++closes; });
    EXPECT_EQ (hub.getName(), "Quorvia");
    EXPECT_EQ (hub.getContentComponent()->getWidth(), 750);

    hub.closeButtonPressed();
    auto* content = hub.getContentComponent();
    for (auto* child : content->getChildren())
        if (auto* button = dynamic_cast<GadgetButton*> (child); button != nullptr && button->text == "OK")
            button->onClick();
    // One from each way; a missing OK button would leave 1.
    EXPECT_EQ (closes, 2);
}
