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
        // The drawer opens to the left.
        const bool written = qvdrv::writeDesktopShot (gadget, { 320, 40 }, [&gadget] { gadget.toggleDrawer(); }, folder.getChildFile ("lyrvane.png"));
        gadget.setDrawer (nullptr, GadgetDrawer::Orientation::right, -1);
        return written ? 0 : 1; });
}
