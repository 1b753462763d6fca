// lv_showcase: paints Lyrvane's window with its options drawer open on a
// G-major pedaling, in the kit's look, into <folder>/lyrvane.png
// (scripts/screenshots.sh runs it).

#include "tools/lv/window/LvGadget.h"

#include "tests/tools/support/DriverSupport.h"
#include "tests/tools/support/ShowcaseSupport.h"

int main (int argc, char** argv)
{
    return qvdrv::runShowcase (argc, argv, "lv_showcase", "<folder>", [] (const juce::File& folder)
                               {
        lv::LvState state;
        state.setPedaling (lv::LvPedaling::fromString ("----#--"));
        lv::LvGadget gadget (state);
        gadget.setTopLeftPosition (320, 40); // the drawer opens to the left
        gadget.addToDesktop (0);
        gadget.setVisible (true);
        juce::MessageManager::getInstance()->runDispatchLoopUntil (300);
        gadget.toggleDrawer();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (900);

        const auto screen = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->totalArea;
        const auto image = qvdrv::composeScreen (screen);
        // The window and its drawer, which is a window of its own.
        juce::Rectangle<int> shown;
        for (int i = 0; i < juce::Desktop::getInstance().getNumComponents(); ++i)
            if (auto* window = juce::Desktop::getInstance().getComponent (i); window->isVisible())
                shown = shown.isEmpty() ? window->getScreenBounds() : shown.getUnion (window->getScreenBounds());
        const auto area = shown.expanded (20).getIntersection (image.getBounds());
        const auto file = folder.getChildFile ("lyrvane.png");
        file.getParentDirectory().createDirectory();
        const bool written = image.isValid() && qvdrv::writePng (image.getClippedImage (area), file);
        gadget.setDrawer (nullptr, GadgetDrawer::Orientation::right, -1);
        return written ? 0 : 1; });
}
