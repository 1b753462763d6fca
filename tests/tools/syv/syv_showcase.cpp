// Paints Sayvel's window with a signature on its staff and writes it as
// sayvel.png into the folder given.

#include "tools/syv/window/SyvGadget.h"

#include "tests/tools/support/DriverSupport.h"
#include "tests/tools/support/ShowcaseSupport.h"

#include <iostream>

int main (int argc, char** argv)
{
    return qvdrv::runShowcase (argc, argv, "syv_showcase", "<output folder>", [] (const juce::File& folder)
                               {
        folder.createDirectory();
        syv::State state;
        state.getTree().setProperty (syv::ids::applyTarget, "SelectedStaves", nullptr);
        syv::SyvGadget gadget (state);
        auto& view = gadget.getBuilder().getView();
        // A rast-like signature: E and B a quarter-tone flat, then F sharp.
        view.insertNewSlot (syv::Accidental::QuarterFlat, 44);
        view.insertNewSlot (syv::Accidental::QuarterFlat, 41);
        view.insertNewSlot (syv::Accidental::Sharp, 45);
        if (! qvdrv::writeSnapshot (gadget, folder.getChildFile ("sayvel.png")))
            return 1;
        std::cout << "Sayvel's window written to " << folder.getFullPathName() << "\n";
        return 0; });
}
