// Paints Oxtera's windows in the kit's look and writes each as a PNG into the
// folder given: the welcome wizard's page so far.

#include "tools/oxt/Wizard.h"
#include "tools/oxt/model/Ids.h"

#include "tests/tools/support/DriverSupport.h"
#include "tests/tools/support/ShowcaseSupport.h"

#include <iostream>

int main (int argc, char** argv)
{
    return qvdrv::runShowcase (argc, argv, "oxt_showcase", "<output folder>", [] (const juce::File& folder)
                               {
        folder.createDirectory();
        oxt::WzPageWelcome page (oxt::OxtState (juce::ValueTree (oxt::ids::OXT_STATE)));
        page.setSize (600, 400);
        if (! qvdrv::writeSnapshot (page, folder.getChildFile ("oxtera-welcome.png")))
            return 1;
        std::cout << "Oxtera's windows written to " << folder.getFullPathName() << "\n";
        return 0; });
}
