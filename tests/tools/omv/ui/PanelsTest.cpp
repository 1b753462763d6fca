/*
 * Drives the viewer's widgets directly, in no window, and checks what they show, ask for and
 * write. The toolbar and the two panes hang on a ViewController that the tests steer by hand, and
 * the panes get their pictures from a PdfiumRenderer over a backend that paints plain grey. Those
 * pictures come back through the message queue, so the pane test pumps messages until a condition
 * holds before it looks. The settings tests work on a ValueTree shared with the panel, or on
 * measured text heights that the panel's layout has to match.
 */
#include "tests/support/TestSupport.h"
#include "tools/omv/rounding/Ids.h"
#include "tools/omv/ui/PreviewPane.h"
#include "tools/omv/ui/SettingsPanel.h"
#include "tools/omv/ui/Theme.h"
#include "tools/omv/ui/ViewerToolbar.h"

#include <gtest/gtest.h>

namespace ids = omv::ids;
using omv::PdfiumRenderer;

namespace
{
// The component given is both the event's target and its originator, so a toolbar whose mouseDown
// is called directly can still tell which of its children was pressed.
juce::MouseEvent mouseAt (juce::Component& c, float x, float y)
{
    auto& source = *juce::Desktop::getInstance().getMouseSource (0);
    const juce::Point<float> at (x, y);
    return { source, at, {}, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &c, &c, juce::Time::getCurrentTime(), at, juce::Time::getCurrentTime(), 1, false };
}

// A backend that paints every page in one grey, so a picture is easy to spot.
struct GreyBackend : omv::PageBackend
{
    void initialise() override {}
    // The document handle is a heap copy of the bytes, owned by whoever holds the handle until
    // closeDocument deletes it.
    Document loadDocument (const std::string& bytes, int&) override { return new std::string (bytes); }
    void closeDocument (Document d) override { delete static_cast<std::string*> (d); }
    int getPageCount (Document) override { return 3; }
    bool getPageSize (Document, int, double& w, double& h) override { return (w = 600, h = 800, true); }
    // The page handle is the document's own pointer, so closePage must free nothing: the string is
    // deleted once, in closeDocument.
    Page loadPage (Document d, int) override { return d; }
    void closePage (Page) override {}
    // Scale and offset are ignored and the whole bitmap is filled, so the picture is the same
    // wherever the pane is scrolled.
    bool renderPage (Page, juce::Image::BitmapData& b, double, double, double) override
    {
        for (int y = 0; y < b.height; ++y)
            for (int x = 0; x < b.width; ++x)
                b.setPixelColour (x, y, juce::Colours::grey);
        return true;
    }
};
} // namespace

TEST (OmvTheme, TextHeightsAndToggleRows)
{
    const auto font = omv::theme::uiFont (14);
    // Empty text and a column without width both measure 0, so a layout that adds this height
    // leaves no blank line.
    EXPECT_EQ (omv::theme::textHeight ("", font, 200), 0);
    EXPECT_EQ (omv::theme::textHeight ("words", font, 0), 0);
    const int one = omv::theme::textHeight ("short", font, 300);
    EXPECT_GT (one, 0);
    EXPECT_GT (omv::theme::textHeight ("a long text that has to wrap over several lines in a narrow column", font, 80), 2 * one);
    // 12 is the least height of a toggle row, reached even with no label.
    EXPECT_EQ (omv::theme::LookAndFeel::toggleHeight ("", 200), 12);
    EXPECT_GE (omv::theme::LookAndFeel::toggleHeight ("x", 10), 12);
}

TEST (OmvTheme, OnlyASurfaceButtonGetsAnOutline)
{
    omv::theme::LookAndFeel lf;
    juce::TextButton button;
    button.setSize (40, 20);
    for (const auto& [colour, outlined] : { std::pair { omv::theme::kSurface, true }, std::pair { omv::theme::kAccent, false } })
    {
        // Starts fully transparent, so alpha above zero at the sampled pixel means that the button
        // drew there. The red channel must also beat the fill by more than 5, which a plain fill
        // in the button's own colour does not.
        juce::Image image (juce::Image::ARGB, 40, 20, true);
        juce::Graphics g (image);
        lf.drawButtonBackground (g, button, colour, false, false);
        // The middle of the top edge is the outline when there is one.
        EXPECT_EQ (image.getPixelAt (20, 0).getAlpha() > 0 && image.getPixelAt (20, 0).getRed() > colour.getRed() + 5, outlined);
    }
}

TEST (OmvToolbar, ButtonsFollowThePagesAndCompareIsAHold)
{
    omv::ViewController controller;
    omv::ViewerToolbar toolbar (controller);
    toolbar.setBounds (0, 0, 1100, 40);
    std::vector<bool> compares;
    toolbar.onCompare = [&] (bool v) { compares.push_back (v); };

    EXPECT_FALSE (toolbar.getPrevious().active);
    EXPECT_FALSE (toolbar.getNext().active);
    EXPECT_FALSE (toolbar.getZoom100().active);
    EXPECT_EQ (toolbar.getZoomSlider().getValue(), omv::ViewController::zoomToSlider (1.0));

    // Three pages with page 0 current: there is nothing before it, so only the button for the next
    // page wakes up.
    controller.setPages ({ {}, {}, {} });
    EXPECT_FALSE (toolbar.getPrevious().active);
    EXPECT_TRUE (toolbar.getNext().active);
    EXPECT_TRUE (toolbar.getZoom100().active);
    // Calling clicked() directly changes the page before the call returns, so no messages need
    // pumping. Two clicks lead from page 0 to page 2, the last of three.
    toolbar.getNext().clicked();
    toolbar.getNext().clicked();
    EXPECT_EQ (controller.getPageIndex(), 2);
    EXPECT_TRUE (toolbar.getPrevious().active);
    EXPECT_FALSE (toolbar.getNext().active);

    toolbar.getZoom100().clicked();
    EXPECT_EQ (controller.getZoomLabel(), "100%");
    // 1000 is the top end of the slider and stands for the largest zoom, 32.
    toolbar.getZoomSlider().setValue (1000, juce::sendNotification);
    EXPECT_EQ (controller.getZoom(), 32.0);

    auto& compare = toolbar.getCompare();
    // A second press while held and a second release report nothing, and a press on another button
    // is no compare at all. Five events therefore leave just one true and one false.
    toolbar.mouseDown (mouseAt (compare, 5, 5));
    toolbar.mouseDown (mouseAt (compare, 5, 5));
    toolbar.mouseUp (mouseAt (compare, 5, 5));
    toolbar.mouseUp (mouseAt (compare, 5, 5));
    toolbar.mouseDown (mouseAt (toolbar.getNext(), 5, 5));
    EXPECT_EQ (compares, (std::vector<bool> { true, false }));

    toolbar.setBusyText ("Reading PDF...");
    EXPECT_EQ (toolbar.getBusyText(), "Reading PDF...");
}

TEST (OmvPreview, PanesRequestTheVisiblePartDropStalePicturesAndMirror)
{
    omv::ViewController controller;
    PdfiumRenderer renderer (std::make_unique<GreyBackend>());
    omv::PreviewPane left (controller, renderer, 0), right (controller, renderer, 1);
    left.setBounds (0, 0, 300, 200);
    right.setBounds (0, 0, 300, 200);
    controller.setViewportSize (300, 200);
    // The page is taller than the 300 by 200 panes, so they show only a part of it.
    controller.setPages ({ { 600, 800 } });

    auto a = std::make_shared<const std::string> ("A");
    auto b = std::make_shared<const std::string> ("B");
    left.setDocument (a, false);
    right.setDocument (b, false);
    ASSERT_TRUE (qvtest::runUntil ([&] { return left.getRendered().image.isValid() && right.getRendered().image.isValid(); }));
    const auto& rq = left.getRendered().request;
    // Bounds are in logical units but pictures in physical pixels, rounded up: at a scale of 1.5 a
    // pane 300 wide asks for 450 pixels.
    const double s = juce::Component::getApproximateScaleFactorForComponent (&left);
    EXPECT_EQ (rq.width, (int) std::ceil (300 * s));
    EXPECT_EQ (rq.height, (int) std::ceil (200 * s));
    EXPECT_EQ (rq.x, 0.0);

    // A picture for a document the pane no longer shows is dropped.
    auto stale = left.getRendered();
    int accepted = 0;
    left.onRendered = [&] { ++accepted; };
    // The second argument decides what happens to the old picture: true keeps it on show until the
    // new one arrives, false drops it at once, as the call further down shows.
    left.setDocument (b, true);
    EXPECT_TRUE (left.getRendered().image.isValid()); // kept until the new one comes
    // Hands in an answer by hand whose request still names the first document. The pane has moved
    // on to the second, so it must not count as accepted.
    left.renderDone (stale.image, stale.request);
    EXPECT_EQ (accepted, 0);
    // Documents are compared by shared pointer, not by their bytes.
    ASSERT_TRUE (qvtest::runUntil ([&] { return left.getRendered().request.pdf == b; }));
    EXPECT_EQ (accepted, 1);
    left.setDocument (a, false);
    EXPECT_FALSE (left.getRendered().image.isValid()); // gone at once

    // Scrolled wholly out of the pane: no request, the old picture stays.
    auto settle = [&]
    {
        ASSERT_TRUE (qvtest::runPostedMessages()); // what the panes ask on the message thread
        // The first pass over the messages lets the panes place their requests; without it the
        // renderer could look idle because nothing had been asked yet. The pass after this wait
        // delivers the answers.
        ASSERT_TRUE (qvtest::runUntil ([&] { return renderer.isIdle(); }));
        ASSERT_TRUE (qvtest::runPostedMessages());
    };
    settle();
    const auto before = left.getRendered().image;
    controller.panBy (-5000, 0);
    settle();
    // Comparing two juce::Image objects asks whether they share the same pixel data, so this holds
    // only if the picture was never replaced.
    EXPECT_TRUE (left.getRendered().image == before);

    int repaints = 0;
    left.onRendered = [&] { ++repaints; };
    // From here the right pane draws the left one's picture. Its own last picture is noted next,
    // to show that panning back makes it request no other.
    right.setMirrorSource (&left);
    const auto mirrored = right.getRendered().image;
    controller.panBy (5000, 0);
    ASSERT_TRUE (qvtest::runUntil ([&] { return repaints > 0; }));
    settle();
    EXPECT_TRUE (right.getRendered().image == mirrored); // asked for nothing of its own

    juce::Image shot (juce::Image::RGB, 300, 200, true);
    juce::Graphics g (shot);
    // Painted by hand into an image, as the pane is in no window that would repaint it.
    right.paint (g);
    EXPECT_EQ (shot.getPixelAt (150, 150), juce::Colours::grey);
}

TEST (OmvSettings, RowsFollowTheStateAndWriteIt)
{
    juce::ValueTree tree (ids::OMV_STATE);
    // 1.53 lies between two slider steps on purpose, which makes snapping visible.
    tree.setProperty (ids::lineRadiusPt, 1.53, nullptr);
    tree.setProperty (ids::fillRadiusPt, 1.53, nullptr);
    tree.setProperty (ids::lineBulgePct, 0, nullptr);
    tree.setProperty (ids::roundStrokes, true, nullptr);
    tree.setProperty (ids::specifyCornerRadius, false, nullptr);
    omv::SettingsPanel panel { omv::State (tree) };
    panel.setWidthAndLayout (302);

    // Snapped to the step and clamped to the range, shown but not written back.
    EXPECT_NEAR (panel.beamCorners.slider.getValue(), 1.55, 1e-9);
    EXPECT_EQ (panel.beamCorners.getValueText(), "1.55 pt");
    EXPECT_EQ ((double) tree[ids::fillRadiusPt], 1.53);
    // The same 1.53 shows as 1.55 in the row above and as 1.50 here, so the rows do not share one
    // step and range.
    EXPECT_EQ (panel.lineCorners.getValueText(), "1.50 pt");
    EXPECT_EQ ((double) tree[ids::lineRadiusPt], 1.53);
    // Unlike the radii, these two flags are written when the panel is built: they went in as true
    // and false and come out the other way round.
    EXPECT_EQ (tree[ids::roundStrokes], juce::var (false));
    EXPECT_EQ (tree[ids::specifyCornerRadius], juce::var (true));
    // The tree has no value for this row, so the slider shows the default.
    EXPECT_EQ (panel.rehearsalMarks.slider.getValue(), 0.4);
    EXPECT_EQ (panel.bulgeLength.getValueText(), "2.0 x width");
    EXPECT_EQ (panel.bulgeWidth.getValueText(), "0 %");

    // A bulge of zero width has no length, shape or randomness to set, so these rows stay disabled
    // until the width rises above 0.
    for (auto* row : { &panel.bulgeLength, &panel.bulgeShape, &panel.bulgeRandomness })
        EXPECT_FALSE (row->isEnabled());
    panel.bulgeWidth.slider.setValue (12, juce::sendNotification);
    EXPECT_EQ ((double) tree[ids::lineBulgePct], 12.0);
    for (auto* row : { &panel.bulgeLength, &panel.bulgeShape, &panel.bulgeRandomness })
        EXPECT_TRUE (row->isEnabled());

    for (double v : { 10.0, 20.0, 30.0 })
    {
        panel.bulgeRandomness.slider.setValue (v, juce::sendNotification);
        // Once the randomness has moved, the tree must hold a seed from 0 to 99999, both ends
        // included.
        const int seed = tree[ids::bulgeSeed];
        EXPECT_TRUE (tree.hasProperty (ids::bulgeSeed));
        EXPECT_GE (seed, 0);
        EXPECT_LE (seed, 99999);
    }

    // The other direction: a change made in the tree by someone else has to move the control.
    tree.setProperty (ids::inkFillPt, 1.0, nullptr);
    EXPECT_EQ (panel.innerCorners.slider.getValue(), 1.0);
    tree.setProperty (ids::scoreAndParts, true, nullptr);
    EXPECT_TRUE (panel.scoreAndPartsToggle.getToggleState());
    // triggerClick posts its click as a message, so the test has to pump until the property,
    // absent so far, turns up.
    panel.smoothStemToggle.triggerClick();
    ASSERT_TRUE (qvtest::runUntil ([&] { return tree.hasProperty (ids::smoothStemOnHead); }));
    EXPECT_EQ (tree[ids::smoothStemOnHead], juce::var (true));
}

TEST (OmvSettings, LayoutGrowsWithFileNameErrorAndHostControls)
{
    omv::SettingsPanel panel { omv::State() };
    panel.setWidthAndLayout (302);
    const int base = panel.getHeight();
    const int zoneY = panel.dropZone.getY();
    EXPECT_EQ (panel.dropZone.getHeight(), 88);
    EXPECT_TRUE (panel.barlineJoins.label.isEmpty());

    panel.setHostScoreVisible (true);
    // 270 is the width left for content in a panel of 302, and it decides how many lines a label
    // wraps to.
    const int toggle = omv::theme::LookAndFeel::toggleHeight ("Score And Parts", 270);
    EXPECT_EQ (panel.getHeight(), base + 38 + toggle + 12);
    // The drop zone moves down by exactly what the panel gains, so the host controls sit above it.
    EXPECT_EQ (panel.dropZone.getY(), zoneY + 38 + toggle + 12);
    EXPECT_TRUE (panel.loadCurrentScoreButton.isVisible());
    panel.setHostScoreVisible (false);
    EXPECT_EQ (panel.getHeight(), base);

    const juce::String longName = "A very long file name that will certainly wrap under the button - Rounded copy of the score.pdf (12 pages)";
    panel.setFileName (longName);
    const int nameHeight = omv::theme::textHeight (longName, omv::theme::uiFont (14), 270 - 24);
    // With a name the zone is the wrapped text plus 96 instead of a flat 88. A name 40 high gives
    // a zone of 136 and a panel 48 taller.
    EXPECT_EQ (panel.dropZone.getHeight(), nameHeight + 96);
    EXPECT_EQ (panel.getHeight(), base - 88 + nameHeight + 96);

    const int withName = panel.getHeight();
    const juce::String error = "Could not open a file with a long name: the reader refused it for a reason that wraps";
    panel.setError (error);
    const int e = omv::theme::textHeight (error, omv::theme::uiFont (14), 270);
    EXPECT_EQ (panel.getHeight(), withName + 6 + e);
    bool red = false;
    // The error is text that the panel paints itself, not a child component, so it is looked for
    // among the text blocks.
    for (auto& block : panel.getTextBlocks())
        red = red || (block.colour == omv::theme::kRed && block.text == error);
    EXPECT_TRUE (red);
    // An empty error takes away both the text and its gap of 6, which brings back the earlier
    // height.
    panel.setError ({});
    EXPECT_EQ (panel.getHeight(), withName);

    int chosen = 0;
    panel.onChooseFile = [&] { ++chosen; };
    panel.dropZone.chooseButton.clicked();
    EXPECT_EQ (chosen, 1);
}
