// Paints the small tools' windows in the kit's look and writes each as a PNG
// into the folder given: tembrel.png so far.

#include "tools/tb/window/TbGadget.h"
#include "ui/NuvLookAndFeel.h"

#include "tests/tools/support/DriverSupport.h"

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
    if (argc < 2)
    {
        std::cerr << "usage: tools_showcase <output folder>\n";
        return 2;
    }

    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    NuvLookAndFeel lookAndFeel;
    juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);
    const auto folder = qvdrv::fileArgument (argv[1]);
    folder.createDirectory();

    int result = 0;
    {
        IdleTembrel owner;
        tb::TbState state;
        state.getTree().setProperty (tb::ids::jumpToClosestWeight, 0.35f, nullptr);
        state.getTree().setProperty (tb::ids::jumpToFifthWeight, 0.8f, nullptr);
        state.getTree().setProperty (tb::ids::jumpToOctaveWeight, 0.5f, nullptr);
        tb::TbGadget gadget (owner, state);
        gadget.setSize (gadget.getViewWidth(), gadget.getViewHeight());
        if (! qvdrv::writeSnapshot (gadget, folder.getChildFile ("tembrel.png")))
            result = 1;
    }

    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    if (result == 0)
        std::cout << "tool windows written to " << folder.getFullPathName() << "\n";
    return result;
}
