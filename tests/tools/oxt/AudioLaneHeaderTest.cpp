/*
 * Checks a lane header for an audio track: where its parts lie, what presses do to the selection
 * and to the properties panel, and which colours it paints. The fixture puts one header on the
 * first of two tracks. Presses go straight to a component's mouseDown, and their effect is read
 * back from the track's tree. The colour checks paint the header into an image and sample single
 * pixels.
 */
#include "tests/tools/oxt/AudioLaneSupport.h"
#include "tools/oxt/lanes/AudioLaneHeader.h"

#include <gtest/gtest.h>

using namespace oxt;
using oxt::test::AudioFixture;
using oxt::test::near;

namespace
{
// Two audio tracks, the header on the first, 160 x 80.
struct HeaderFixture : AudioFixture
{
    HeaderFixture()
    {
        header = std::make_unique<AudioLaneHeader> (track (0), tools.score, tools, styles);
        header->setSize (160, 80);
    }

    static void pressOn (juce::Component& c, juce::ModifierKeys mods)
    {
        const auto now = juce::Time::getCurrentTime();
        // The handler is called directly with one click at (20, 10), so no window or real mouse is
        // needed. No mouseUp follows, so whatever a test sees has happened on the press.
        c.mouseDown ({ juce::Desktop::getInstance().getMainMouseSource(), { 20.0f, 10.0f }, mods, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &c, &c, now, { 20.0f, 10.0f }, now, 1, false });
    }

    juce::Image paint()
    {
        juce::Image image (juce::Image::ARGB, header->getWidth(), header->getHeight(), true);
        juce::Graphics g (image);
        header->paintEntireComponent (g, false);
        return image;
    }

    // Declared before the header that is built with it, so it is destroyed after the header.
    TrackStyleSvc styles;
    std::unique_ptr<AudioLaneHeader> header;
};

const auto left = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);
const auto command = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::ctrlModifier);
} // namespace

TEST (AudioLaneHeader, LayoutAndANarrowHeader)
{
    HeaderFixture f;
    EXPECT_EQ (f.header->getNameLabel().getBounds(), juce::Rectangle<int> (10, 4, 150, 20));
    EXPECT_EQ (f.header->getSoloButton().getBounds(), juce::Rectangle<int> (8, 30, 21, 21));
    EXPECT_EQ (f.header->getMuteButton().getBounds(), juce::Rectangle<int> (29, 30, 21, 21));
    EXPECT_EQ (f.header->getPropsPanel().getBounds(), juce::Rectangle<int> (5, 0, 150, 78));
    EXPECT_FALSE (f.header->getPropsPanel().isVisible());
    EXPECT_TRUE (f.header->getNameLabel().isVisible() && f.header->getSoloButton().isVisible());
    EXPECT_EQ (f.header->getWatcher().getTarget(), &f.header->getPropsPanel());

    // The name starts at x 10, so a header 10 px wide leaves it no width at all.
    f.header->setSize (10, 80);
    EXPECT_EQ (f.header->getNameLabel().getWidth(), 0);
    f.paint(); // nothing to draw the name in, and nothing breaks
}

TEST (AudioLaneHeader, PressesSelectTheTrackAndTheNameOpensThePanel)
{
    HeaderFixture f;
    // The second track starts selected so that the plain press has a selection to clear.
    f.track (1).getValueTree().setProperty (ids::selected, true, nullptr);

    // A press on the header selects only this track.
    HeaderFixture::pressOn (*f.header, left);
    EXPECT_TRUE (f.track (0).isSelected());
    EXPECT_FALSE (f.track (1).isSelected());

    // Command on the name toggles the selection and still opens the panel.
    HeaderFixture::pressOn (f.header->getNameLabel(), command);
    // The press before selected this track, so the toggle turns it off.
    EXPECT_FALSE (f.track (0).isSelected());
    EXPECT_TRUE (f.header->getPropsPanel().isVisible());

    // A new name typed, then a press elsewhere: renamed, panel hidden.
    f.header->getPropsPanel().nameEditor.setText ("Loops");
    // Calls the watcher's callback by hand in place of a real click outside; this is what takes
    // over the typed name.
    f.header->getWatcher().onClickOutside();
    EXPECT_EQ (f.track (0).getDisplayName(), "Loops");
    EXPECT_FALSE (f.header->getPropsPanel().isVisible());

    // The solo button acts by itself.
    HeaderFixture::pressOn (f.header->getSoloButton(), left);
    EXPECT_TRUE (static_cast<bool> (f.track (0).getValueTree()[ids::solo]));
}

TEST (AudioLaneHeader, ASelectedTracksHeaderIsBrighterUnderTheWashAndStripe)
{
    HeaderFixture f;
    const auto blue = juce::Colour (0xffadd8e6);
    auto image = f.paint();
    EXPECT_TRUE (near (image.getPixelAt (2, 70), blue, 1));
    // The wash is a fifth of the way from the grey to the blue: red goes from 51 to about 75, as
    // 51 + 0.2 * (173 - 51).
    EXPECT_TRUE (near (image.getPixelAt (150, 70), juce::Colour (0xff333333).interpolatedWith (blue, 0.2f), 2));

    f.track (0).getValueTree().setProperty (ids::selected, true, nullptr);
    image = f.paint();
    // The grey is brightened first and washed afterwards, while the stripe at x 2 keeps its plain
    // blue.
    EXPECT_TRUE (near (image.getPixelAt (150, 70), juce::Colour (0xff333333).brighter (0.12f).interpolatedWith (blue, 0.2f), 2));
    EXPECT_TRUE (near (image.getPixelAt (2, 70), blue, 1));
}
