// vnk_showcase: paints Vinsker's window halfway through a run, in the
// kit's look, into <folder>/vinsker.png (scripts/screenshots.sh runs it).

#include "tools/vnk/window/VnkGadget.h"

#include "tests/support/FakeToolFiles.h"
#include "tests/tools/support/DriverSupport.h"
#include "tests/tools/support/ShowcaseSupport.h"

namespace
{
// Drops whatever the gadget sends, as a still picture needs no host to answer.
struct NoSender final : IProductActionSender
{
    void sendAction (WebSocketAction&, bool) override {}
    void sendActionWithPressureLimit (WebSocketAction&) override {}
    void sendActionConnectionRequest (std::function<void (juce::var)>) override {}
    void purgePlaybackPendingResponses() override {}
};

} // namespace

int main (int argc, char** argv)
{
    return qvdrv::runShowcase (argc, argv, "vnk_showcase", "<folder>", [] (const juce::File& folder)
                               {
        // The state, score, sender and files are declared before the gadget that receives them, so
        // they outlive it.
        vnk::State state;
        state.setPartTemplateFile ("/home/user/Templates/Part template A4.sib");
        vnk::ScoreState score;
        int index = 0;
        for (const auto* name : { "Flute", "Oboe", "Violin I", "Violoncello" })
        {
            vnk::ScoreState::PartItem item;
            // Indices run from 0 in the order of the names; the lookups below rely on that.
            item.setPartIndex (index++);
            item.setName (name);
            score.getOrCreatePartList().appendPartItem (item);
        }
        score.findPartByIndex (0).setExportStatus (vnk::ExportStatus::Finished);
        score.findPartByIndex (1).setSelected (false);
        score.findPartByIndex (2).setExportStatus (vnk::ExportStatus::InProgress);
        score.setCurrentPartIndex (2);
        score.setProcedureExportStatus (vnk::ExportStatus::InProgress);

        NoSender sender;
        // The picture shows no file of the host's: every button that needs one is grey.
        qvtest::FakeToolFiles files;
        files.seesDisk = false;
        vnk::VnkGadget gadget (state, score, sender, files);
        const auto file = folder.getChildFile ("vinsker.png");
        file.getParentDirectory().createDirectory();
        // A picture that could not be written becomes exit code 1.
        return qvdrv::writeSnapshot (gadget, file) ? 0 : 1; });
}
