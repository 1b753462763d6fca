/*
 * Builds the desktop window around the main view and keeps its place in the state tree. The
 * constructor sets the bounds, from the stored text or else from the primary display, before the
 * window goes on the desktop; only then is there a native peer to take the size limits.
 * storeWindowState writes the same text format that restoreBounds reads.
 */
#include "tools/omv/ui/MainWindow.h"

#include "resources/EmbeddedResources.h"
#include "tools/omv/rounding/Ids.h"

namespace omv
{
MainWindow::MainWindow (State s, std::shared_ptr<pipeline::Session> session)
    : StandardWindow ("Omvelle"), state (s), mainView (s, std::move (session))
{
    setFormat (Format::beveled);
    setBackgroundColour (theme::kBackground);
    setCornerSize (10.0f);
    setOpacity (1.0f);
    setDraggable (true);
    setCloseButtonVisible (true);

    const auto svg = resources::load ("images/omv-wordmark.svg");
    if (! svg.empty())
        logo = juce::Drawable::createFromImageData (svg.data(), svg.size());

    addAndMakeVisible (mainView);
    // The minimum matches the test in restoreBounds; change both together, or a size the user can
    // reach will not be restored.
    constrainer.setSizeLimits (900, 600, 16384, 16384);

    if (! restoreBounds (state.getTree()[ids::windowState].toString()))
    {
        const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
        setBounds (defaultBounds (display != nullptr ? std::optional (display->userArea) : std::nullopt));
    }

    addToDesktop (juce::ComponentPeer::windowAppearsOnTaskbar | juce::ComponentPeer::windowIsResizable
                  | juce::ComponentPeer::windowIsSemiTransparent);
    if (auto* peer = getPeer())
        peer->setConstrainer (&constrainer);
    setAlwaysOnTop (true);
    setVisible (true);
    toFront (true);
    mainView.grabKeyboardFocus();
}

MainWindow::~MainWindow()
{
    // The peer holds a plain pointer to the constrainer, a member destroyed before the base class,
    // so it is taken back first.
    if (auto* peer = getPeer())
        peer->setConstrainer (nullptr);
    logo.reset();
}

juce::Rectangle<int> MainWindow::defaultBounds (std::optional<juce::Rectangle<int>> area)
{
    if (! area)
        return { 0, 0, 1400, 900 };
    // A 1920 by 1040 area at the origin gives 1400 by 900, placed at x = 960 - 700 = 260 and y =
    // 520 - 450 = 70.
    const int width = std::min (area->getWidth(), 1440) - 40;
    const int height = std::min (area->getHeight(), 940) - 40;
    return { area->getX() + area->getWidth() / 2 - width / 2, area->getY() + area->getHeight() / 2 - height / 2, width, height };
}

bool MainWindow::restoreBounds (const juce::String& text)
{
    auto tokens = juce::StringArray::fromTokens (text, " ", "");
    tokens.removeEmptyStrings();
    if (tokens.size() > 4 && tokens[0] == "fs")
        tokens.remove (0);
    if (tokens.size() < 4)
        return false;
    // Text that is not a number reads as 0, so a garbled width or height fails the size test
    // below.
    const juce::Rectangle<int> r (tokens[0].getIntValue(), tokens[1].getIntValue(), tokens[2].getIntValue(), tokens[3].getIntValue());
    if (r.getHeight() < 600 || r.getWidth() < 900)
        return false;
    // Any overlap is enough; a place on a display no longer connected fails and the default is
    // used.
    for (const auto& display : juce::Desktop::getInstance().getDisplays().displays)
        if (! display.userArea.isEmpty() && display.userArea.intersects (r))
        {
            setBounds (r);
            return true;
        }
    return false;
}

void MainWindow::storeWindowState()
{
    const auto b = getScreenBounds();
    state.getTree().setProperty (ids::windowState,
                                 juce::String (b.getX()) + " " + juce::String (b.getY()) + " " + juce::String (b.getWidth()) + " "
                                     + juce::String (b.getHeight()),
                                 nullptr);
}

juce::Rectangle<float> MainWindow::getLogoArea() const
{
    // At full width the height is 216.77 / 8.337 = 26, which leaves 11 pixels above and below in
    // the header. A window 50 wide or less gives an empty area, and paint then skips the logo.
    const float w = std::min (std::max ((float) getWidth() - 50.0f, 0.0f), 216.76964f);
    const float h = w / 8.337294f;
    return { 10.0f, (48.0f - h) / 2.0f, w, h };
}

void MainWindow::paint (juce::Graphics& g)
{
    StandardWindow::paint (g);
    const auto area = getLogoArea();
    if (logo != nullptr && area.getWidth() > 0)
        logo->drawWithin (g, area, juce::RectanglePlacement::centred, 1.0f);
}

void MainWindow::resized()
{
    StandardWindow::resized();
    // The 58 is the 48-pixel header plus a 10-pixel margin below: a 1400 by 900 window gives the
    // view 1380 by 842.
    mainView.setBounds (10, 48, std::max (0, getWidth() - 20), std::max (0, getHeight() - 58));
}
} // namespace omv
