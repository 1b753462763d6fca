// Paints the small tools' windows in the kit's look and writes each as a PNG
// into the folder given: tembrel.png and brevon.png.

#include "tools/brv/window/BrvGadget.h"
#include "tools/tb/window/TbGadget.h"

#include "tests/tools/showcase/BrvShowcaseDiagram.h"
#include "tests/tools/support/DriverSupport.h"
#include "tests/tools/support/ShowcaseSupport.h"

#include <iostream>

namespace
{
struct IdleTembrel : tb::ITembrel
{
    void fetchAndWrite() override {}
    void closeGadget() override {}
};

// Brevon with an F major diagram, its bass note and three library items.
bool writeBrevon (const juce::File& folder)
{
    brv::BrvState state;
    const auto fingering = qvshow::brevonShowcaseFingering();
    state.setFingeringText (fingering.toString());
    brv::BrvLibraryState library;
    for (const auto* name : { "F", "G7", "Cmaj7" })
    {
        brv::BrvLibraryState::ItemList::Item item;
        item.setStoreName (name);
        item.setFingeringText (fingering.toString());
        library.getOrCreateItemList().addItem (item);
    }
    brv::BrvGadget gadget (state, library);
    return qvdrv::writeSnapshot (gadget, folder.getChildFile ("brevon.png"));
}
} // namespace

int main (int argc, char** argv)
{
    return qvdrv::runShowcase (argc, argv, "tools_showcase", "<output folder>", [] (const juce::File& folder)
                               {
        folder.createDirectory();
        IdleTembrel owner;
        tb::TbState state;
        state.getTree().setProperty (tb::ids::jumpToClosestWeight, 0.35f, nullptr);
        state.getTree().setProperty (tb::ids::jumpToFifthWeight, 0.8f, nullptr);
        state.getTree().setProperty (tb::ids::jumpToOctaveWeight, 0.5f, nullptr);
        tb::TbGadget gadget (owner, state);
        gadget.setSize (gadget.getViewWidth(), gadget.getViewHeight());
        if (! qvdrv::writeSnapshot (gadget, folder.getChildFile ("tembrel.png")))
            return 1;
        if (! writeBrevon (folder))
            return 1;
        std::cout << "tool windows written to " << folder.getFullPathName() << "\n";
        return 0; });
}
