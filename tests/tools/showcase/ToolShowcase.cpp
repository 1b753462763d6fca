// Paints the small tools' windows in the kit's look and writes each as a PNG
// into the folder given: tembrel.png so far.

#include "tools/tb/window/TbGadget.h"
#include "ui/NuvLookAndFeel.h"

#include <iostream>

namespace
{
struct IdleTembrel : tb::ITembrel
{
    void fetchAndWrite() override {}
    void closeGadget() override {}
};

bool writePng (juce::Component& window, const juce::File& file)
{
    const auto image = window.createComponentSnapshot (window.getLocalBounds(), true, 1.0f);
    file.deleteFile();
    juce::FileOutputStream out (file);
    return out.openedOk() && juce::PNGImageFormat().writeImageToStream (image, out);
}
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
    const auto folder = juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]);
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
        if (! writePng (gadget, folder.getChildFile ("tembrel.png")))
            result = 1;
    }

    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    if (result == 0)
        std::cout << "tool windows written to " << folder.getFullPathName() << "\n";
    return result;
}
