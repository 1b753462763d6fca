/*
 * Builds the welcome window: a picture on the left, a title and text on the right, and a row of
 * three buttons. The window owns a content component, which holds the picture, the buttons and
 * their callbacks. On a size change the content gets its rectangles from the static computeLayout,
 * places the buttons and stores the result for paint to draw from. Reinstall and uninstall clicks
 * go straight to their callbacks, while OK and the title bar's close button both end in
 * closeButtonPressed.
 */
#include "app/KitHubWindow.h"

#include "resources/EmbeddedResources.h"
#include "ui/gadget/GadgetButton.h"
#include "ui/gfx/FontStyle.h"

namespace
{
constexpr juce::uint32 backgroundColour = 0xff1d1d1b;
constexpr juce::uint32 titleColour = 0xfffefefe;
constexpr juce::uint32 textColour = 0xffcccccc;

class HubContent final : public juce::Component
{
public:
    HubContent (std::function<void()> reinstall, std::function<void()> uninstall, std::function<void()> close)
        : onReinstall (std::move (reinstall)), onUninstall (std::move (uninstall)), onClose (std::move (close))
    {
        welcomeText = "Welcome to Quorvia Tools!\n\n"
                      "You can open your tools from your notation Software's plugins Menu.\n\n"
                      "Tools that run standalone are in: Applications > Quorvia.";

        const auto png = resources::load ("images/hub-picture.png");
        // Without image data the picture stays null: resized then passes empty bounds to
        // computeLayout and paint skips the drawing.
        if (! png.empty())
            picture = juce::Drawable::createFromImageData (png.data(), png.size());

        reinstallButton.text = "Reinstall plug-ins";
        okButton.text = "OK";
        uninstallButton.text = "Uninstall...";
        reinstallButton.onClick = [this] { if (onReinstall) onReinstall(); };
        okButton.onClick = [this] { if (onClose) onClose(); };
        uninstallButton.onClick = [this] { if (onUninstall) onUninstall(); };

        for (auto* b : { &reinstallButton, &okButton, &uninstallButton })
            addAndMakeVisible (b);
    }

    void resized() override
    {
        const auto pictureBounds = picture != nullptr ? picture->getDrawableBounds() : juce::Rectangle<float>();
        layout = KitHubWindow::computeLayout (getWidth(), getHeight(), pictureBounds);
        reinstallButton.setBounds (layout.reinstall);
        okButton.setBounds (layout.ok);
        uninstallButton.setBounds (layout.uninstall);
    }

    void paint (juce::Graphics& g) override
    {
        g.fillAll (juce::Colour (backgroundColour));

        if (picture != nullptr)
            picture->drawWithin (g, layout.picture.toFloat(), juce::RectanglePlacement::centred, 1.0f);

        g.setColour (juce::Colour (titleColour));
        gfx::setFont (g, gfx::FontStyle::Brand);
        g.drawText ("Welcome!", layout.title, juce::Justification::bottomLeft, false);

        juce::AttributedString text;
        text.append (welcomeText, gfx::getFont (gfx::FontStyle::Prose), juce::Colour (textColour));
        text.setJustification (juce::Justification::topLeft);
        text.setWordWrap (juce::AttributedString::byWord);
        juce::TextLayout textLayout;
        textLayout.createLayout (text, (float) layout.text.getWidth());
        textLayout.draw (g, layout.text.toFloat());
    }

private:
    std::function<void()> onReinstall, onUninstall, onClose;
    juce::String welcomeText;
    std::unique_ptr<juce::Drawable> picture;
    GadgetButton reinstallButton, okButton, uninstallButton;
    KitHubWindow::Layout layout;
};
} // namespace

KitHubWindow::KitHubWindow (std::function<void()> onReinstall, std::function<void()> onUninstall, std::function<void()> close)
    : juce::DocumentWindow ("Quorvia", juce::Colour (backgroundColour), juce::DocumentWindow::closeButton, true),
      onClose (std::move (close))
{
    setUsingNativeTitleBar (true);
    setResizable (true, true);
    // The lambda may capture this window because the window owns the content that holds it. The
    // content sets no size of its own, so centreWithSize below has to.
    setContentOwned (new HubContent (std::move (onReinstall), std::move (onUninstall), [this] { closeButtonPressed(); }), true);
    centreWithSize (750, 400);
    setVisible (true);
}

void KitHubWindow::closeButtonPressed()
{
    // This can run inside the OK button's click handler, so the callback must not delete the
    // window before it returns; KitApp::closeHub posts the deletion to the message loop instead.
    if (onClose)
        onClose();
}

KitHubWindow::Layout KitHubWindow::computeLayout (int width, int height, juce::Rectangle<float> pictureBounds)
{
    Layout l;
    if (! pictureBounds.isEmpty())
    {
        // The width follows the picture's proportions at a fixed height of 200: a 300 by 400
        // picture gives 150, so it starts at x = 137 - 75 = 62.
        const auto w = pictureBounds.getHeight() > 0 ? juce::roundToInt (200.0f * pictureBounds.getWidth() / pictureBounds.getHeight()) : 200;
        l.picture = { 137 - w / 2, height / 2 - 100, w, 200 };
    }
    else
    {
        l.picture = { 0, 0, 275, height };
    }

    const int usable = std::max (0, width - 335);
    l.title = { 315, 60, usable, 40 };
    l.text = { 315, 100, usable, std::max (0, height - 180) };

    int x = 315;
    int rest = usable;
    // Each button takes what it wants or what is left, so the row never passes the usable width.
    // At width 750, 415 is usable: 170, a gap of 16, 90 and another 16 leave 123 of the 130 that
    // uninstall wants.
    auto take = [&] (int wanted) {
        const int w = std::min (rest, wanted);
        juce::Rectangle<int> r (x, 320, w, 40);
        x += w;
        rest -= w;
        return r;
    };
    auto gap = [&] {
        const int g = std::min (16, rest);
        x += g;
        rest -= g;
    };

    l.reinstall = take (170);
    gap();
    l.ok = take (90);
    gap();
    l.uninstall = take (130);
    return l;
}
