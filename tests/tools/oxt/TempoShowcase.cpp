// Paints Oxtera's tempo tray in the kit's look and writes each picture as a
// PNG into the folder given: the tray with its curve, labels and marks, the
// tray covered while loading, and the header's controls in both states.

#include "TempoShowcaseScene.h"

#include "tests/tools/support/DriverSupport.h"
#include "tests/tools/support/ShowcaseSupport.h"

#include <iostream>

int main (int argc, char** argv)
{
    return qvdrv::runShowcase (argc, argv, "oxt_tempo_showcase", "<output folder>", [] (const juce::File& folder)
                               {
        folder.createDirectory();
        oxt::test::TempoScene scene;
        if (! qvdrv::writeSnapshot (*scene.tray, folder.getChildFile ("oxtera-tempo-tray.png")))
            return 1;
        scene.tray->setCurveLoadingOverlayVisible (true);
        if (! qvdrv::writeSnapshot (*scene.tray, folder.getChildFile ("oxtera-tempo-tray-loading.png")))
            return 1;
        scene.tray->setCurveLoadingOverlayVisible (false);
        if (! qvdrv::writeSnapshot (*scene.headers, folder.getChildFile ("oxtera-tempo-headers.png")))
            return 1;
        std::cout << "Oxtera's tempo tray written to " << folder.getFullPathName() << "\n";
        return 0; });
}
