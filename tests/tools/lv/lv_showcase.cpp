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
        gadget.setTopLeftPosition (40, 40);
        gadget.addToDesktop (0);
        gadget.setVisible (true);
        juce::MessageManager::getInstance()->runDispatchLoopUntil (300);
        gadget.toggleDrawer();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (900);

        const auto screen = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->totalArea;
        const auto image = qvdrv::composeScreen (screen);
        const auto area = gadget.getScreenBounds().withWidth (gadget.getWidth() + 260).expanded (20).getIntersection (image.getBounds());
        const auto file = folder.getChildFile ("lyrvane.png");
        file.getParentDirectory().createDirectory();
        const bool written = image.isValid() && qvdrv::writePng (image.getClippedImage (area), file);
        gadget.setDrawer (nullptr, GadgetDrawer::Orientation::right, -1);
        return written ? 0 : 1; });
}
