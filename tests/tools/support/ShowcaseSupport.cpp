/*
 * Runs a painting program under JUCE and captures its windows from the desktop as PNG files.
 * runShowcase sets up the error handler, JUCE and the look, then calls the paint function, which
 * may use the two capture functions. Both place a window, let the message loop run for a fixed
 * time so that it is shown and painted, then compose the screen and crop it.
 */
#include "tests/tools/support/ShowcaseSupport.h"

#include "tests/tools/support/DriverSupport.h"
#include "ui/NuvLookAndFeel.h"

#include <iostream>

// Last: Xlib's macros (None, Bool, Status) clash with the names above.
#include <X11/Xlib.h>

namespace
{
// Windows put on the desktop go on a bare virtual display, where some
// window-manager atoms do not exist; Xlib's default handler would end the
// program over them.
int ignoreXErrors (Display*, XErrorEvent*)
{
    // Xlib ignores this value; returning at all is what lets the program go on.
    return 0;
}
} // namespace

namespace qvdrv
{
int runShowcase (int argc, char** argv, const char* name, const char* argument, const std::function<int (const juce::File& folder)>& paint)
{
    if (argc < 2)
    {
        std::cerr << "usage: " << name << " " << argument << "\n";
        return 2;
    }
    XSetErrorHandler (ignoreXErrors);
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    NuvLookAndFeel lookAndFeel;
    juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);
    const int result = paint (fileArgument (argv[1]));
    // The look lives in this stack frame, so JUCE must let go of it before it is destroyed.
    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    return result;
}

bool writeDesktopShot (juce::Component& window, juce::Point<int> at, const std::function<void()>& open, const juce::File& file)
{
    window.setTopLeftPosition (at);
    window.addToDesktop (0);
    window.setVisible (true);
    // The window gets its own turn of the loop before open runs; the longer wait below is for what
    // open brings up.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (300);
    if (open)
        open();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (900);

    auto& desktop = juce::Desktop::getInstance();
    const auto image = composeScreen (desktop.getDisplays().getPrimaryDisplay()->totalArea);
    // Popups can be desktop components of their own, so the crop is the union of all visible ones:
    // windows spanning x 100 to 300 and 280 to 500 give 100 to 500.
    juce::Rectangle<int> shown;
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* each = desktop.getComponent (i); each->isVisible())
            shown = shown.isEmpty() ? each->getScreenBounds() : shown.getUnion (each->getScreenBounds());
    file.getParentDirectory().createDirectory();
    // The margin may pass the screen's edge: a window at x 10 would start the crop at -10, and the
    // intersection brings it back to 0.
    return image.isValid() && writePng (image.getClippedImage (shown.expanded (20).getIntersection (image.getBounds())), file);
}

// Opaque is a promise to JUCE that paint covers the whole area, which the fillAll below keeps.
Backdrop::Backdrop() { setOpaque (true); }

void Backdrop::paint (juce::Graphics& g)
{
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xffd9dde2), 0.0f, 0.0f, juce::Colour (0xffaab2bb), 0.0f, static_cast<float> (getHeight()), false));
    g.fillAll();
}

bool writeWindowOverBackdrop (juce::Component& window, juce::Point<int> at, const juce::File& file)
{
    const auto screen = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->totalArea;
    // A local, so the backdrop stays up until the picture is composed and leaves the desktop on
    // return.
    Backdrop backdrop;
    backdrop.setBounds (screen);
    backdrop.addToDesktop (0);
    backdrop.setVisible (true);
    window.setTopLeftPosition (at);
    // A window may put itself on the desktop with its own style.
    if (! window.isOnDesktop())
        window.addToDesktop (0);
    window.setVisible (true);
    // Raises the window above the backdrop without asking for keyboard focus.
    window.toFront (false);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (900);

    const auto image = composeScreen (screen);
    file.getParentDirectory().createDirectory();
    return image.isValid() && writePng (image.getClippedImage (window.getScreenBounds().expanded (20).getIntersection (image.getBounds())), file);
}
} // namespace qvdrv
