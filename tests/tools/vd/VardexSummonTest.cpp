#include "tests/tools/support/ToolEndToEnd.h"
#include "tools/vd/Vardex.h"
#include "tools/vd/window/VdGadget.h"

namespace
{
// A score of one bar with two staves, saved in a temporary folder, the
// flute selected.
struct VardexSummons : qvtest::ToolEndToEnd
{
    std::shared_ptr<manuscript::FakeScore> score;
    qvtest::TempFolder scores;

    void prepare()
    {
        sibelius->withSession ([&] (manuscript::Session& s)
                               {
            score = s.getScore();
            score->fileName = (scores / "Suite.sib").getFullPathName();
            score->setBarLengths ({ 1024 });
            for (const auto* name : { "Fl.", "Ob." })
                score->addStaff().shortName = name;
            score->selection->selectPassage (1, 1, 1, 1); });
    }

    juce::String storedInScore()
    {
        return read ([this]
                     { return score->otherInformation; });
    }
};
} // namespace

// A second summons used to replace the open window's stems by the list the
// score held when it was read, losing the stem added in between.
TEST_F (VardexSummons, ASummonsWhileTheWindowIsOpenKeepsAndStoresItsStems)
{
    prepare();
    auto* tool = dynamic_cast<vd::Vardex*> (summon ("VD"));
    ASSERT_NE (tool, nullptr);
    ASSERT_TRUE (waitFor ([tool]
                          { return tool->getGadget() != nullptr; }));
    tool->getGadget()->getAddButton().onClick();
    ASSERT_TRUE (waitFor ([tool]
                          { return tool->getScoreState().getStems().size() == 1; }))
        << sibelius->getFailures().joinIntoString ("\n");
    EXPECT_FALSE (storedInScore().contains ("[Vardex:BEGIN]"));

    ASSERT_EQ (summon ("VD"), tool);
    ASSERT_TRUE (waitFor ([this]
                          { return storedInScore().contains ("[Vardex:END]"); }))
        << sibelius->getFailures().joinIntoString ("\n");
    ASSERT_EQ (tool->getScoreState().getStems().size(), 1);
    EXPECT_EQ (tool->getScoreState().getStems()[0].getName(), "Fl");
    EXPECT_TRUE (storedInScore().contains ("name=\"Fl\""));

    // A third summons finds the score holding what the window shows, and
    // builds a new window on it.
    juce::Component::SafePointer<vd::VdGadget> second (tool->getGadget());
    ASSERT_EQ (summon ("VD"), tool);
    ASSERT_TRUE (waitFor ([tool, second]
                          { return tool->getGadget() != nullptr && tool->getGadget() != second.getComponent(); }));
    EXPECT_EQ (tool->getScoreState().getStems().size(), 1);
    EXPECT_TRUE (sibelius->getFailures().isEmpty()) << sibelius->getFailures().joinIntoString ("\n");
}

// Another score's summons (another folder) shows that score's own list.
TEST_F (VardexSummons, ASummonsFromAnotherScoreTakesThatScoresStems)
{
    prepare();
    auto* tool = dynamic_cast<vd::Vardex*> (summon ("VD"));
    ASSERT_NE (tool, nullptr);
    ASSERT_TRUE (waitFor ([tool]
                          { return tool->getGadget() != nullptr; }));
    tool->getGadget()->getAddButton().onClick();
    ASSERT_TRUE (waitFor ([tool]
                          { return tool->getScoreState().getStems().size() == 1; }));

    qvtest::TempFolder elsewhere;
    sibelius->withSession ([&] (manuscript::Session&)
                           { score->fileName = (elsewhere / "Other.sib").getFullPathName(); });
    ASSERT_EQ (summon ("VD"), tool);
    ASSERT_TRUE (waitFor ([tool]
                          { return tool->getScoreState().getStems().isEmpty(); }));
    EXPECT_EQ (tool->getScoreState().getExportFolder(), elsewhere.get().getFullPathName());
    EXPECT_FALSE (storedInScore().contains ("[Vardex:BEGIN]"));
}
