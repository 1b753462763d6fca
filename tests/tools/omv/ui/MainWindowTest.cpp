/*
 * Checks how the main window chooses its place: from the text kept in the windowState property
 * when that is usable, else from a centred default, and how it writes the place back. The text is
 * x, y, width and height with spaces between, and may begin with "fs", which does not alter the
 * bounds.
 */
#include "tests/support/TestSupport.h"
#include "tests/tools/omv/ui/SessionSupport.h"
#include "tools/omv/rounding/Ids.h"
#include "tools/omv/ui/MainWindow.h"

#include <gtest/gtest.h>

namespace ids = omv::ids;
using omv::MainWindow;

TEST (OmvMainWindow, DefaultPlacementIsCentredAndBounded)
{
    // An area too small for 1400 x 900 is filled up to a margin of 20 on each side: 1280 - 40 =
    // 1240 and 800 - 40 = 760.
    EXPECT_EQ (MainWindow::defaultBounds (juce::Rectangle<int> (0, 0, 1280, 800)), juce::Rectangle<int> (20, 20, 1240, 760));
    EXPECT_EQ (MainWindow::defaultBounds (juce::Rectangle<int> (100, 50, 2560, 1440)),
               juce::Rectangle<int> (100 + 1280 - 700, 50 + 720 - 450, 1400, 900));
    EXPECT_EQ (MainWindow::defaultBounds (std::nullopt), juce::Rectangle<int> (0, 0, 1400, 900));
}

TEST (OmvMainWindow, RestoresAKeptPlaceAndRefusesTheRest)
{
    juce::ValueTree tree (ids::OMV_STATE);
    // Set before the window is built, because the constructor restores from it.
    tree.setProperty (ids::windowState, "fs 10 20 1000 700", nullptr);
    MainWindow window { omv::State (tree), qvtest::omvSession() };
    EXPECT_EQ (window.getBounds(), juce::Rectangle<int> (10, 20, 1000, 700));
    EXPECT_EQ (window.getConstrainer().getMinimumWidth(), 900);
    EXPECT_EQ (window.getConstrainer().getMinimumHeight(), 600);
    // The view is inset by 10 at the left, right and bottom and by 48 at the top: 1000 - 20 = 980,
    // 700 - 48 - 10 = 642.
    EXPECT_EQ (window.getMainView().getBounds(), juce::Rectangle<int> (10, 48, 980, 642));
    EXPECT_TRUE (window.hasLogo());
    EXPECT_TRUE (window.isAlwaysOnTop());

    // 899 and 599 are each one below the minimum size, and -9000 lies off the displays.
    const std::pair<const char*, bool> cases[] = {
        { "30 40 1100 800", true },   { "fs 30 40 1100 800", true }, { "30 40 899 800", false },
        { "30 40 1100 599", false },  { "30 40 1100", false },       { "", false },
        { "-9000 -9000 1000 700", false }, { "x 40 1100 800", true } // a token without a number counts as 0
    };
    for (const auto& [text, restored] : cases)
    {
        window.setBounds (5, 5, 950, 650);
        EXPECT_EQ (window.restoreBounds (text), restored) << text;
    }

    window.setBounds (33, 44, 1111, 777);
    window.storeWindowState();
    // The position is read back, not assumed to be 33, 44; only the size must match exactly.
    const auto b = window.getScreenBounds();
    EXPECT_EQ (tree[ids::windowState].toString(),
               juce::String (b.getX()) + " " + juce::String (b.getY()) + " 1111 777");

    // setSize bypasses the constrainer, so a width below the minimum is possible; at 40 no room is
    // left for the logo.
    window.setSize (40, 700);
    EXPECT_EQ (window.getLogoArea().getWidth(), 0.0f);
    window.setSize (1000, 700);
    EXPECT_NEAR (window.getLogoArea().getWidth(), 216.76964f, 1e-3);
    EXPECT_NEAR (window.getLogoArea().getHeight(), 26.0f, 0.01);
}

TEST (OmvMainWindow, AMissingOrBrokenPlaceGivesTheCentredDefault)
{
    const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
    ASSERT_NE (display, nullptr);
    for (const char* kept : { "", "10 20 800 700", "nonsense" })
    {
        juce::ValueTree tree (ids::OMV_STATE);
        // The empty case leaves the property unset, which covers a first start. "10 20 800 700" is
        // well formed but too narrow.
        if (*kept != 0)
            tree.setProperty (ids::windowState, kept, nullptr);
        MainWindow window { omv::State (tree), qvtest::omvSession() };
        EXPECT_EQ (window.getBounds(), MainWindow::defaultBounds (display->userArea)) << kept;
    }
}
