// qln_showcase: paints Quellan's window with its transpose drawer open, in
// the kit's look, into <folder>/quellan.png (scripts/screenshots.sh runs it).

#include "tools/qln/Quellan.h"
#include "tools/qln/window/QlnGadget.h"

#include "tests/tools/support/DriverSupport.h"
#include "tests/tools/support/ShowcaseSupport.h"

int main (int argc, char** argv)
{
    return qvdrv::runShowcase (argc, argv, "qln_showcase", "<folder>", [] (const juce::File& folder)
                               {
        // The preset list reads the tool's preferences folder: a scratch home.
        const auto home = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("qln-showcase", "");
        home.createDirectory();
        // Stays 1, a failure, unless the picture is written.
        int result = 1;
        {
            // This block closes before the scratch home is deleted, so the gadget, the tool and
            // the services are gone while their folder still exists.
            KitServices services;
            // All four places lie under the scratch home, which keeps the user's own preferences
            // out of the picture.
            services.places = platform::Places ({ .home = home, .config = home.getChildFile (".config"), .data = home.getChildFile (".local/share"), .runtime = home.getChildFile ("run") });
            LiveTool<qln::Quellan> tool;
            tool.adopt ({ .services = services });
            // A handle on the tool's own state: what is set here is in place before the gadget is
            // built on it.
            auto state = tool.getState();
            state.setFingering (qln::QlnFingering::fromString ("1H1100"));
            state.setTransposeFluteKey ("G");
            state.setTransposeDirection (qln::TransposeDirection::fromString ("NakaiTab"));

            qln::QlnGadget gadget (state, tool.getPreferences());
            result = qvdrv::writeDesktopShot (gadget, { 40, 40 }, [&gadget] { gadget.toggleTransposeDrawer(); }, folder.getChildFile ("quellan.png")) ? 0 : 1;
            // Takes the drawer off while the gadget is still whole, before its destructor runs.
            gadget.setDrawer (nullptr, GadgetDrawer::Orientation::right, -1);
        }
        home.deleteRecursively();
        return result; });
}
