#include "tests/engine/product/TestServices.h"
#include "tests/tools/support/RecordingActionSender.h"
#include "tools/vd/Vardex.h"

#include <gtest/gtest.h>

namespace
{
// Opened with `--open-product VD --host sibelius`, the tool used to take the
// host session object's text up to its first "|" (all of it) as the export
// folder, and showed `{ "host": "sibelius" }` there. The host now comes beside
// the payload, which stays the host plug-in's own.
TEST (VardexHardening, ALauncherSummonsNamesNoExportFolder)
{
    qvtest::RecordingActionSender sender;
    qvtest::TempHome home;
    qvtest::TestServices services { home };
    LiveTool<vd::Vardex> tool;
    tool.adopt ({ .actionSender = &sender, .services = services.services() });

    tool.processInitialPayload ("/scores|<SCORE_STATE exportFolder=\"/stems\"><STEM_LIST><STEM id=\"1\" name=\"Fl\"/></STEM_LIST></SCORE_STATE>");
    ASSERT_EQ (tool.getScoreState().getExportFolder(), "/stems");

    // A summons from the command line carries the host and its folder beside
    // the payload, and no payload of the host plug-in.
    tool.processInitialPayload (Summons::fromLauncher (comm::HostKind::Sibelius, "/tmp/comm").hostPayload);
    EXPECT_EQ (tool.getScoreState().getExportFolder(), "");
    EXPECT_TRUE (tool.getScoreState().getOrCreateStemList().getStems().isEmpty());

    // The host plug-in's own form is read as before.
    tool.processInitialPayload ("/scores|");
    EXPECT_EQ (tool.getScoreState().getExportFolder(), "/scores");
}
} // namespace
