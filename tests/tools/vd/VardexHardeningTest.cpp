#include "tests/engine/product/TestServices.h"
#include "tests/tools/support/RecordingActionSender.h"
#include "tools/vd/Vardex.h"

#include <gtest/gtest.h>

namespace
{
// Opened with `--open-product VD --host sibelius`, the tool used to take the
// host session object's text up to its first "|" (all of it) as the export
// folder, and showed `{ "host": "sibelius" }` there.
TEST (VardexHardening, AHostSessionPayloadNamesNoExportFolder)
{
    qvtest::RecordingActionSender sender;
    qvtest::TempHome home;
    qvtest::TestServices services { home };
    vd::Vardex tool;
    tool.setServices (services.services());
    tool.setActionSender (&sender);

    tool.processInitialPayload ("/scores|<SCORE_STATE exportFolder=\"/stems\"><STEM_LIST><STEM id=\"1\" name=\"Fl\"/></STEM_LIST></SCORE_STATE>");
    ASSERT_EQ (tool.getScoreState().getExportFolder(), "/stems");

    for (const auto* payload : { "{\n  \"host\": \"sibelius\"\n}", R"({"host": "musescore", "commDir": "/tmp/comm"})", "  {\"host\": \"\"}" })
    {
        SCOPED_TRACE (payload);
        tool.processInitialPayload (payload);
        EXPECT_EQ (tool.getScoreState().getExportFolder(), "");
        EXPECT_TRUE (tool.getScoreState().getOrCreateStemList().getStems().isEmpty());
    }

    // The host plug-in's own form is read as before.
    tool.processInitialPayload ("/scores|");
    EXPECT_EQ (tool.getScoreState().getExportFolder(), "/scores");
}
} // namespace
