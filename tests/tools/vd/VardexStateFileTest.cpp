#include "tests/tools/support/ToolRuns.h"
#include "tools/vd/Vardex.h"

using VardexRuns = qvtest::ToolRuns<vd::Vardex>;

// The tool read "Vardex.xml" while it was being built, before the kit had
// handed it its folders, so the options of the last run were never found.
TEST_F (VardexRuns, TheOptionsOfTheLastRunAreReadAtTheFirstOpening)
{
    qvtest::TempFolder scores;
    const auto summons = scores.get().getFullPathName() + "|";
    writeStateFile ("Vardex.xml", R"(<?xml version="1.0" encoding="UTF-8"?>
<VD_STATE audioFormat="Wav"/>)");
    {
        auto tool = open (summons);
        EXPECT_EQ (tool->getState().getAudioFormat(), "Wav");
        tool->getState().getTree().setProperty ("audioFormat", "Mp3", nullptr);
        closeWindow (*tool);
    }
    EXPECT_EQ (open (summons)->getState().getAudioFormat(), "Mp3");

    // A file that does not read leaves the defaults.
    writeStateFile ("Vardex.xml", "<VD_STATE");
    EXPECT_EQ (open (summons)->getState().getAudioFormat(), vd::VdState().getAudioFormat());
}
