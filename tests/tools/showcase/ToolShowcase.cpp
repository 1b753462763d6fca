// Paints the small tools' windows in the kit's look and writes each as a PNG
// into the folder given: tembrel.png so far.

#include "tools/tb/window/TbGadget.h"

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
        std::cout << "tool windows written to " << folder.getFullPathName() << "\n";
        return 0; });
}
