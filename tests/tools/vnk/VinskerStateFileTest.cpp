#include "tests/tools/support/ToolRuns.h"
#include "tools/vnk/Vinsker.h"

using VinskerRuns = qvtest::ToolRuns<vnk::Vinsker>;

// The tool read "Vinsker.xml" while it was being built, before the kit had
// handed it its folders, so the template chosen in the last run was never
// found.
TEST_F (VinskerRuns, TheTemplateOfTheLastRunIsReadAtTheFirstOpening)
{
    writeStateFile ("Vinsker.xml", R"(<?xml version="1.0" encoding="UTF-8"?>
<VNK_STATE partTemplateFile="/templates/Part.sib"/>)");
    {
        auto tool = open();
        EXPECT_EQ (tool->getState().getPartTemplateFile(), "/templates/Part.sib");
        tool->getState().getTree().setProperty ("partTemplateFile", "/templates/Other.sib", nullptr);
        closeWindow (*tool);
    }
    EXPECT_EQ (open()->getState().getPartTemplateFile(), "/templates/Other.sib");
}
