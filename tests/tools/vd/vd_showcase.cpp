// vd_showcase: paints Vardex's window with three stems, in the kit's look,
// into <folder>/vardex.png (scripts/screenshots.sh runs it).

#include "tools/vd/window/VdGadget.h"

#include "tests/support/FakeToolFiles.h"
#include "tests/tools/support/DriverSupport.h"
#include "tests/tools/support/ShowcaseSupport.h"

// Fills a state and a score state in memory, one stem for each of three export statuses, and hands
// both, with fake file access, to a gadget that is then saved as a picture. The callback answers 0
// when the picture was written and 1 when it was not.
int main (int argc, char** argv)
{
    return qvdrv::runShowcase (argc, argv, "vd_showcase", "<folder>", [] (const juce::File& folder)
                               {
        vd::VdState state;
        vd::VdScoreState score;
        score.setExportFolder ("/home/user/Scores/Suite for Winds/stems");
        const std::pair<const char*, vd::VdStemExportStatus> stems[] = { { "Fl_Ob", vd::VdStemExportStatus::Exported },
                                                                         { "Hn_Tpt", vd::VdStemExportStatus::Failed },
                                                                         { "Vln-I_Vln-II_Vla", vd::VdStemExportStatus::Idle } };
        int id = 0;
        for (const auto& [name, status] : stems)
        {
            vd::VdScoreState::Stem stem;
            stem.setId (++id);
            stem.setName (name);
            stem.setExportStatus (status);
            score.getOrCreateStemList().appendStem (stem);
        }
        // Ids are handed out from 1 in table order, so 2 is "Hn_Tpt": the stem whose export failed
        // is also the one shown unselected.
        score.findStemById (2).setSelected (false);

        qvtest::FakeToolFiles files;
        vd::VdGadget gadget (state, score, files);
        const auto file = folder.getChildFile ("vardex.png");
        file.getParentDirectory().createDirectory();
        return qvdrv::writeSnapshot (gadget, file) ? 0 : 1; });
}
