// omv_showcase: Omvelle's main window on an engraved fixture, the original
// and the rounded page side by side, into <folder>/omvelle.png
// (scripts/screenshots.sh runs it).

#include "tests/tools/omv/ui/SessionSupport.h"
#include "tools/omv/rounding/Ids.h"
#include "tools/omv/ui/MainWindow.h"

#include "tests/tools/support/DriverSupport.h"
#include "tests/tools/support/ShowcaseSupport.h"

#include <iostream>

int main (int argc, char** argv)
{
    // runShowcase keeps Xlib's errors on a bare virtual display from ending the program.
    return qvdrv::runShowcase (argc, argv, "omv_showcase", "<folder>", [] (const juce::File& folder) {
        juce::ValueTree tree (omv::ids::OMV_STATE);
        tree.setProperty (omv::ids::windowState, "0 0 1240 700", nullptr);
        // Both radii are put into the state before the window is built from it, so the picture
        // does not rest on default settings.
        tree.setProperty (omv::ids::lineRadiusPt, 0.8, nullptr);
        tree.setProperty (omv::ids::fillRadiusPt, 1.0, nullptr);
        omv::MainWindow window { omv::State (tree), qvtest::omvSession() };
        auto& view = window.getMainView();
        view.openFile (juce::File (QV_OMV_FIXTURES).getChildFile ("waltz.pdf").getFullPathName(), std::nullopt);

        // The panes count as drawn when both hold a valid image and the rounded pane's image was
        // requested for the very bytes the view holds now. A picture of earlier rounded bytes is
        // not enough.
        const auto ready = [&] {
            return view.getOriginalPane().getRendered().image.isValid() && view.getRoundedPane().getRendered().image.isValid()
                   && view.getRoundedPane().getRendered().request.pdf == view.getRoundedBytes();
        };
        const auto until = juce::Time::getMillisecondCounterHiRes() + 60000;
        // Runs the message loop in slices of 20 ms for up to 60 seconds, so that messages are
        // still delivered while main waits.
        while (! ready() && juce::Time::getMillisecondCounterHiRes() < until)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
        // Asks for readiness again instead of the time, so panes drawn in the last slice still
        // count.
        if (! ready())
        {
            std::cerr << "omv_showcase: the panes were not drawn in time ("
                      << view.getSettings().getError() << ")\n";
            return 1;
        }
        const auto file = folder.getChildFile ("omvelle.png");
        file.getParentDirectory().createDirectory();
        return qvdrv::writeSnapshot (window, file) ? 0 : 1;
    });
}
