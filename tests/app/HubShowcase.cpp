// Opens the kit's hub window as the kit shows it and writes a picture of it.
//   hub_showcase <output folder>

#include "app/KitHubWindow.h"
#include "ui/NuvLookAndFeel.h"

#include <X11/Xlib.h>

namespace
{
int ignoreXErrors (Display*, XErrorEvent*) { return 0; }
} // namespace

int main (int argc, char** argv)
{
    if (argc < 2)
        return 2;

    XSetErrorHandler (ignoreXErrors); // a bare virtual display has no window manager
    juce::ScopedJuceInitialiser_GUI init;
    NuvLookAndFeel look;
    juce::LookAndFeel::setDefaultLookAndFeel (&look);

    int status = 1;
    {
        KitHubWindow hub ([] {}, [] {}, [] {});
        juce::MessageManager::getInstance()->runDispatchLoopUntil (300);

        const auto picture = hub.getContentComponent()->createComponentSnapshot (hub.getContentComponent()->getLocalBounds());
        juce::File out = juce::File (juce::String (argv[1])).getChildFile ("hub.png");
        out.deleteFile();
        juce::FileOutputStream stream (out);
        juce::PNGImageFormat png;
        if (stream.openedOk() && png.writeImageToStream (picture, stream))
            status = 0;
    }
    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    return status;
}
