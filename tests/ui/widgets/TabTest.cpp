#include "ui/gui/Tab.h"
#include "ui/gui/ExpandedWindow.h"

#include "tests/ui/widgets/WidgetTestSupport.h"

#include <gtest/gtest.h>

namespace
{
struct RecordingTab : gui::Tab
{
    void stateChanged (State s) override { heard.push_back (s); }
    void paintTabContent (juce::Graphics&, juce::Rectangle<float>& area) override { contentArea = area; }

    std::vector<State> heard;
    juce::Rectangle<float> contentArea;
};
} // namespace

TEST (Tab, TogglesBetweenOffAndOnOnly)
{
    RecordingTab tab;
    EXPECT_EQ (tab.getState(), gui::Tab::off);
    tab.toggleState();
    tab.toggleState();
    tab.toggleState();
    EXPECT_EQ (tab.heard, (std::vector<gui::Tab::State> { gui::Tab::on, gui::Tab::off, gui::Tab::on }));

    tab.setState (static_cast<gui::Tab::State> (5));
    tab.toggleState();
    EXPECT_EQ (tab.getState(), 5);
    EXPECT_EQ (tab.heard.size(), 3u) << "no hook for another state";
}

TEST (Tab, APressedTabLightensAndShiftsItsContent)
{
    RecordingTab tab;
    tab.setSize (60, 24);
    auto image = qvtest::paintToImage (tab);
    EXPECT_EQ (tab.contentArea, juce::Rectangle<float> (0, 0, 60, 24));
    EXPECT_TRUE (qvtest::near (image.getPixelAt (30, 12), juce::Colour (0xff666666)));
    EXPECT_EQ (image.getPixelAt (0, 0).getAlpha(), 255) << "square top corners";
    EXPECT_LT (image.getPixelAt (0, 23).getAlpha(), 200) << "rounded bottom corners";

    tab.toggleState();
    image = qvtest::paintToImage (tab);
    EXPECT_EQ (tab.contentArea, juce::Rectangle<float> (1, 1, 60, 24));
    EXPECT_TRUE (qvtest::near (image.getPixelAt (30, 12), juce::Colour (0xff666666).interpolatedWith (juce::Colours::white, 0x66 / 255.0f), 3));
    EXPECT_TRUE (qvtest::near (image.getPixelAt (30, 1), juce::Colour (0xff666666))) << "the lit face starts 2 px in";
}

TEST (ExpandedWindow, PaintsItsPlaceholder)
{
    gui::ExpandedWindow window;
    window.setSize (40, 30);
    const auto image = qvtest::paintToImage (window);
    EXPECT_EQ (image.getPixelAt (20, 15), juce::Colours::pink);
    EXPECT_EQ (image.getPixelAt (0, 15), juce::Colours::black);
}
