// mvel_showcase: paints Morvel's window on a B-flat-major passage, in the
// kit's look, into <folder>/morvel.png (scripts/screenshots.sh runs it).

#include "tools/mvel/window/MvGadget.h"

#include "tests/tools/support/DriverSupport.h"
#include "tests/tools/support/ShowcaseSupport.h"

namespace
{
// The gadget needs a tool to call; this one does nothing, as no button is pressed for a snapshot.
struct NoTool final : mvel::IMorvel
{
    void apply (bool) override {}
    void insertSignature() override {}
    void play() override {}
};
} // namespace

int main (int argc, char** argv)
{
    return qvdrv::runShowcase (argc, argv, "mvel_showcase", "<folder>", [] (const juce::File& folder)
                               {
        mvel::MvState state;
        state.takeOpenPayload (juce::JSON::parse (R"({"srcKeyName":"Bb","srcKeyIsMajor":1,})"));
        // Set after the payload, so D major stands whatever key the payload selected, while the
        // source key remains B flat.
        state.getTree().setProperty (mv::IDs::selectedKey, "D_Major", nullptr);

        NoTool tool;
        mvel::MvGadget gadget (tool, state);
        const auto file = folder.getChildFile ("morvel.png");
        file.getParentDirectory().createDirectory();
        // The snapshot's success becomes the exit code: 0 when written, 1 when not.
        return qvdrv::writeSnapshot (gadget, file) ? 0 : 1; });
}
