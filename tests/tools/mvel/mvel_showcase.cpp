// mvel_showcase: paints Morvel's window on a B-flat-major passage, in the
// kit's look, into <folder>/morvel.png (scripts/screenshots.sh runs it).

#include "tools/mvel/window/MvGadget.h"
#include "ui/NuvLookAndFeel.h"

#include "tests/tools/support/DriverSupport.h"

#include <iostream>

namespace
{
struct NoTool final : mvel::IMorvel
{
    void apply (bool) override {}
    void insertSignature() override {}
    void play() override {}
};
} // namespace

int main (int argc, char** argv)
{
    if (argc < 2)
    {
        std::cerr << "usage: mvel_showcase <folder>\n";
        return 2;
    }
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    NuvLookAndFeel lookAndFeel;
    juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);

    int written = 1;
    {
        mvel::MvState state;
        state.takeOpenPayload (juce::JSON::parse (R"({"srcKeyName":"Bb","srcKeyIsMajor":1,})"));
        state.getTree().setProperty (mv::IDs::selectedKey, "D_Major", nullptr);

        NoTool tool;
        mvel::MvGadget gadget (tool, state);
        const auto file = qvdrv::fileArgument (argv[1]).getChildFile ("morvel.png");
        file.getParentDirectory().createDirectory();
        written = qvdrv::writeSnapshot (gadget, file) ? 0 : 1;
    }
    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    return written;
}
