/*
 * Calls the look and feel's colour, font and draw methods directly and compares the results with
 * fixed values. Each test runs in a fresh fixture that installs the look as JUCE's default, so
 * widgets made in the test body and the direct calls through lf use the same object. Painting goes
 * through qvtest::paintToImage into a transparent image, from which single pixels are read back.
 * Flat areas are compared by exact ARGB value, while text and slanted strokes are judged by
 * thresholds, because antialiasing blends their edges.
 */
#include "ui/NuvLookAndFeel.h"
#include "ui/gfx/FontStyle.h"

#include "tests/ui/UiTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// GoogleTest builds one of these for each test and destroys it after the body has returned, so
// widgets local to a test are gone before the default look is reset.
class LookAndFeel : public ::testing::Test
{
protected:
    qvtest::ScopedKitLook look;
    // Bound to a member of look, so look has to stay declared first: members are initialised in
    // declaration order.
    NuvLookAndFeel& lf = look.lookAndFeel;
};

// Returns the strongest alpha in the image. On a transparent image 0 means that nothing was
// painted; for text it gives the alpha of the text colour, since antialiased edges can only lower
// it.
int maxAlpha (const juce::Image& image)
{
    int alpha = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            alpha = juce::jmax (alpha, static_cast<int> (image.getPixelAt (x, y).getAlpha()));
    return alpha;
}

// The contrast ratio of two colours (1 to 21), from their relative luminance.
double contrastOf (juce::Colour a, juce::Colour b)
{
    // Alpha plays no part here, so the ratio holds just for opaque colours; the contrast test
    // checks opacity for that reason.
    const auto luminance = [] (juce::Colour c) {
        // Undoes the sRGB curve so that the channels can be added as light. For example, channel
        // 51 gives v = 0.2 and a linear value of about 0.033, while 255 gives 1.
        const auto linear = [] (juce::uint8 channel) {
            const auto v = channel / 255.0;
            return v <= 0.03928 ? v / 12.92 : std::pow ((v + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * linear (c.getRed()) + 0.7152 * linear (c.getGreen()) + 0.0722 * linear (c.getBlue());
    };
    const auto la = luminance (a), lb = luminance (b);
    // The lighter colour goes on top, so the order of the arguments does not matter. The 0.05
    // keeps the divisor above zero: white on black gives 1.05 / 0.05 = 21, and two equal colours
    // give 1.
    return (juce::jmax (la, lb) + 0.05) / (juce::jmin (la, lb) + 0.05);
}
} // namespace

// Text reads against the background it is drawn on, and the marks that only
// frame or point (outlines, arrows, the selection) stand out from theirs.
TEST_F (LookAndFeel, ItsColoursMeetTheContrastRules)
{
    struct Case
    {
        const char* what;
        int foreground, background;
        double atLeast; // 4.5 for text, 3 for other marks and the selection
    };
    // Label text is measured against the popup menu's background and the label's editing outline
    // against the text editor's. Both button texts share one background, because the table uses
    // the same button colour for on and off.
    const Case cases[] = {
        { "label text", juce::Label::textColourId, juce::PopupMenu::backgroundColourId, 4.5 },
        { "editor text", juce::TextEditor::textColourId, juce::TextEditor::backgroundColourId, 4.5 },
        { "editor outline", juce::TextEditor::outlineColourId, juce::TextEditor::backgroundColourId, 3.0 },
        { "selected text", juce::TextEditor::highlightedTextColourId, juce::TextEditor::highlightColourId, 3.0 },
        { "label being edited", juce::Label::outlineWhenEditingColourId, juce::TextEditor::backgroundColourId, 3.0 },
        { "button text off", juce::TextButton::textColourOffId, juce::TextButton::buttonColourId, 4.5 },
        { "button text on", juce::TextButton::textColourOnId, juce::TextButton::buttonColourId, 4.5 },
        { "combo text", juce::ComboBox::textColourId, juce::ComboBox::backgroundColourId, 4.5 },
        { "combo arrow", juce::ComboBox::arrowColourId, juce::ComboBox::backgroundColourId, 3.0 },
        { "combo outline", juce::ComboBox::outlineColourId, juce::ComboBox::backgroundColourId, 3.0 },
        { "menu text", juce::PopupMenu::textColourId, juce::PopupMenu::backgroundColourId, 4.5 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // findColour falls back to black for an id that was never set, which could pass the ratio
        // by chance. ASSERT ends the whole test here, so later rows are not tried.
        ASSERT_TRUE (lf.isColourSpecified (c.foreground));
        ASSERT_TRUE (lf.isColourSpecified (c.background));
        const auto foreground = lf.findColour (c.foreground), background = lf.findColour (c.background);
        // contrastOf ignores alpha, so a translucent colour would be given a ratio that does not
        // match what is seen on screen.
        EXPECT_TRUE (foreground.isOpaque() && background.isOpaque());
        EXPECT_GE (contrastOf (foreground, background), c.atLeast);
    }
}

TEST_F (LookAndFeel, LabelsPaintInTheBodyStyleWhateverFontTheyWereGiven)
{
    juce::Label label;
    label.setFont (juce::Font (40.0f, juce::Font::bold));
    // The label's own 40-high bold font must not show through: face, weight and size are each
    // compared with the Body style.
    const auto font = lf.getLabelFont (label);
    const auto body = gfx::getFont (gfx::FontStyle::Body);

    EXPECT_EQ (font.getTypefaceName(), body.getTypefaceName());
    EXPECT_EQ (font.isBold(), body.isBold());
    // Heights are compared in points and with a small tolerance, because the value is a float
    // derived from the font's own height.
    EXPECT_NEAR (font.getHeightInPoints(), body.getHeightInPoints(), 0.01f);
    EXPECT_NEAR (lf.getAlertWindowTitleFont().getHeightInPoints(), gfx::getFont (gfx::FontStyle::AlertTitle).getHeightInPoints(), 0.01f);
}

TEST_F (LookAndFeel, NamedPlatformFacesResolveToTheEmbeddedStandIns)
{
    // getName returns the family and getStyle the weight, so the bold request is checked through
    // its style and the other two through the family.
    EXPECT_EQ (lf.getTypefaceForFont (juce::Font ("Tahoma", 12.0f, juce::Font::plain))->getName(), "DejaVu Sans");
    EXPECT_EQ (lf.getTypefaceForFont (juce::Font ("Helvetica Neue", 12.0f, juce::Font::bold))->getStyle(), "Bold");
    EXPECT_EQ (lf.getTypefaceForFont (juce::Font (12.0f))->getName(), "DejaVu Sans"); // the default sans face
}

TEST_F (LookAndFeel, TextButtonTurnsBlueUnderTheMouseAndPressingChangesNothingMore)
{
    juce::TextButton button ("OK");
    button.setSize (60, 24);

    const auto draw = [&] (bool over, bool down) {
        // Red is passed as the background colour but appears in none of the expected pixels, so
        // the argument has no effect on the result.
        return qvtest::paintToImage (60, 24, [&] (juce::Graphics& g) { lf.drawButtonBackground (g, button, juce::Colours::red, over, down); });
    };

    const auto idle = draw (false, false);
    // The centre pixel shows the face and the corner pixel the outline, which therefore runs to
    // the outermost pixel and has square corners.
    EXPECT_EQ (idle.getPixelAt (30, 12).getARGB(), 0xffe1e1e1u);
    EXPECT_EQ (idle.getPixelAt (0, 0).getARGB(), 0xffadadadu);

    const auto hover = draw (true, false);
    EXPECT_EQ (hover.getPixelAt (30, 12).getARGB(), 0xffe5f1fbu);
    // The last pixel of the 60 by 24 image, so the blue outline also reaches the right and bottom
    // edges.
    EXPECT_EQ (hover.getPixelAt (59, 23).getARGB(), 0xff0078d7u);

    const auto pressed = draw (true, true);
    // Pressed is compared with the hover image rather than with constants, once on the face and
    // once on the left outline.
    EXPECT_EQ (pressed.getPixelAt (30, 12), hover.getPixelAt (30, 12));
    EXPECT_EQ (pressed.getPixelAt (0, 12), hover.getPixelAt (0, 12));
}

TEST_F (LookAndFeel, TextButtonLabelRules)
{
    // drawButtonText paints no background, so whatever alpha the image holds comes from the
    // glyphs.
    const auto drawText = [&] (juce::TextButton& button) {
        return qvtest::paintToImage (button.getWidth(), button.getHeight(), [&] (juce::Graphics& g) { lf.drawButtonText (g, button, false, false); });
    };

    juce::TextButton button ("Export");
    button.setSize (80, 24);
    // A value of 255 needs an opaque text colour and at least one pixel fully covered by a letter.
    EXPECT_EQ (maxAlpha (drawText (button)), 255);

    // Disabled, directly or through a parent: half the text colour's alpha.
    juce::Component parent;
    // isEnabled is false for a child of a disabled parent although the child's own flag stays set,
    // so this covers the inherited case.
    parent.addAndMakeVisible (button);
    parent.setEnabled (false);
    // Half of 255 is 127.5, which may round either way; the tolerance of 1 accepts both.
    EXPECT_NEAR (maxAlpha (drawText (button)), 128, 1);
    parent.setEnabled (true);

    // Narrower than the two indents: no text at all.
    button.setSize (6, 24);
    EXPECT_EQ (maxAlpha (drawText (button)), 0);

    // Too long for the space: one clipped line between the indents.
    juce::TextButton longButton ("An export label far too long for the button");
    longButton.setSize (60, 24);
    const auto image = drawText (longButton);
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y).getAlpha() > 0)
            {
                // Painted pixels have to stay within x = 2 to 57 and y = 4 to 19 of the 60 by 24
                // image. The first stray pixel ends the test instead of reporting hundreds.
                ASSERT_GE (y, 4);
                ASSERT_LT (y, 20);
                ASSERT_GE (x, 2);
                ASSERT_LT (x, 58);
            }
}

TEST_F (LookAndFeel, ToggleButtonIsABareBoxWithAnXWhenOn)
{
    juce::ToggleButton toggle ("Never drawn");
    toggle.setSize (16, 16);
    // Captures the toggle by reference, so the same call paints whatever state the button has at
    // that moment.
    const auto draw = [&] { return qvtest::paintToImage (16, 16, [&] (juce::Graphics& g) { lf.drawToggleButton (g, toggle, false, false); }); };

    const auto off = draw();
    // The dark outline sits one pixel in from the left edge, with white outside it.
    EXPECT_EQ (off.getPixelAt (1, 8).getARGB(), 0xff333333u);
    EXPECT_EQ (off.getPixelAt (0, 8).getARGB(), 0xffffffffu);
    // x and y from 3 to 12 cover the inside of the box, 100 pixels, clear of the outline.
    for (int y = 3; y < 13; ++y)
        for (int x = 3; x < 13; ++x)
            ASSERT_EQ (off.getPixelAt (x, y).getARGB(), 0xffffffffu) << x << "," << y;

    toggle.setToggleState (true, juce::dontSendNotification);
    const auto on = draw();
    int marked = 0;
    // The strokes of the X are antialiased, so dark pixels are counted by brightness instead of
    // matched by colour; at least four of the 100 must be dark.
    for (int y = 3; y < 13; ++y)
        for (int x = 3; x < 13; ++x)
            marked += on.getPixelAt (x, y).getBrightness() < 0.6f ? 1 : 0;
    EXPECT_GT (marked, 3);
}

TEST_F (LookAndFeel, VerticalScrollBarGeometry)
{
    juce::ScrollBar bar (true);
    bar.setSize (16, 200);
    // The thumb covers y = 40 to 100; row 20 is therefore bare track, and row 90 is thumb below
    // the last grip line.
    const int thumbStart = 40, thumbSize = 60;
    const auto draw = [&] (bool over) {
        return qvtest::paintToImage (16, 200, [&] (juce::Graphics& g) { lf.drawScrollbar (g, bar, 0, 0, 16, 200, true, thumbStart, thumbSize, over, false); });
    };
    const auto image = draw (false);

    // Track: 4 px wide along the middle, inset 6 px at both ends.
    EXPECT_EQ (image.getPixelAt (7, 20).getARGB(), 0xff111111u);
    // A 4-pixel track in a 16-pixel bar covers x = 6 to 9, so x = 4 is background. Rows 3 and 196
    // fall in the 6-pixel insets, which leave the track y = 6 to 194.
    EXPECT_EQ (image.getPixelAt (4, 20).getARGB(), 0xff333333u);
    EXPECT_EQ (image.getPixelAt (7, 3).getARGB(), 0xff333333u);
    EXPECT_EQ (image.getPixelAt (7, 196).getARGB(), 0xff333333u);

    // Thumb body at x = 2..14, lighter under the mouse.
    EXPECT_EQ (image.getPixelAt (8, 90).getARGB(), 0xff666666u);
    EXPECT_EQ (draw (true).getPixelAt (8, 90).getARGB(), 0xff919191u);

    // Grip lines at c, c + 4, c + 8 with c = round((60 - 8) / 2 + 40) = 66,
    // from x = 4.8 to 11.2.
    for (int y : { 66, 70, 74 })
    {
        SCOPED_TRACE (y);
        // Each grip row must be brighter than the row below it at x = 8. At x = 12 the two rows
        // match: that is still thumb, but past the 11.2 where the lines end.
        EXPECT_GT (image.getPixelAt (8, y).getBrightness(), image.getPixelAt (8, y + 1).getBrightness());
        EXPECT_EQ (image.getPixelAt (12, y), image.getPixelAt (12, y + 1));
    }
}

TEST_F (LookAndFeel, HorizontalScrollBarShowsItsTrackAlongTheMiddle)
{
    juce::ScrollBar bar (false);
    // The bar itself is given no size; the geometry comes from the arguments, with the thumb at x
    // = 100 to 140.
    const auto image = qvtest::paintToImage (200, 16, [&] (juce::Graphics& g) { lf.drawScrollbar (g, bar, 0, 0, 200, 16, false, 100, 40, false, false); });
    EXPECT_EQ (image.getPixelAt (20, 7).getARGB(), 0xff111111u);
    EXPECT_EQ (image.getPixelAt (20, 3).getARGB(), 0xff333333u);
    // Row 12 lies inside the thumb and past the 11.2 where the vertical bar's grip lines end, so
    // the plain thumb colour is read.
    EXPECT_EQ (image.getPixelAt (120, 12).getARGB(), 0xff666666u);
}

TEST_F (LookAndFeel, ComboBoxAndTooltipAreWhiteBoxes)
{
    juce::ComboBox box;
    // The arguments 80, 0, 20, 20 give the arrow button's area; pixel (90, 10) is its centre.
    const auto combo = qvtest::paintToImage (100, 20, [&] (juce::Graphics& g) { lf.drawComboBox (g, 100, 20, false, 80, 0, 20, 20, box); });
    EXPECT_EQ (combo.getPixelAt (0, 10).getARGB(), 0xff333333u);
    EXPECT_EQ (combo.getPixelAt (1, 10).getARGB(), 0xffffffffu);
    EXPECT_EQ (combo.getPixelAt (90, 10).getARGB(), 0xffffffffu) << "no arrow is drawn";

    const auto tip = qvtest::paintToImage (100, 20, [&] (juce::Graphics& g) {
        // drawTooltip has to fill its box white and still draw the text in the colour that was
        // current when it was called.
        g.setColour (juce::Colours::blue);
        lf.drawTooltip (g, "Tip", 100, 20);
    });
    EXPECT_EQ (tip.getPixelAt (90, 10).getARGB(), 0xffffffffu);
    bool blueText = false;
    // Looks along one row for a mostly blue pixel. Blue blended over white keeps some red, so red
    // below 100 needs a glyph coverage of about 61 percent or more.
    for (int x = 4; x < 30; ++x)
        blueText = blueText || (tip.getPixelAt (x, 10).getBlue() > 200 && tip.getPixelAt (x, 10).getRed() < 100);
    EXPECT_TRUE (blueText) << "the text is drawn in the context's current colour";
}
