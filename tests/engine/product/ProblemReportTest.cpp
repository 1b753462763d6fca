/*
 * Gives a tool unreadable saved files and checks who hears about it. makeTool hands the tool
 * services whose onProblem appends to reported; once the interface has been opened, exactly one
 * diagnostic must be there. The tree set up before the opening has to survive, and the kit's own
 * presenter has to stay unused.
 */
#include "engine/product/ToolShell.h"
#include "tests/engine/product/StandInWindow.h"
#include "tests/engine/product/TestServices.h"

#include <gtest/gtest.h>

namespace
{
const juce::Identifier stateType ("STATE");

struct ReportState
{
    ReportState() = default;
    explicit ReportState (juce::ValueTree t) : tree (std::move (t)) {}
    juce::ValueTree tree { stateType };
    // Returns a handle by value, but a juce::ValueTree refers to shared data, so properties set
    // through it change this state's tree.
    juce::ValueTree getTree() const { return tree; }
};

/** A tool with one declared file, as the case gives it. */
class ReportingTool : public ToolShell<ReportState, qvtest::StandInWindow>
{
public:
    explicit ReportingTool (StateFile file) : ToolShell (std::move (file)) {}

    static constexpr ToolFacts facts { .code = "FAKE", .internalName = "Fake", .displayName = "Fake" };
    const ToolFacts& getFacts() const override { return facts; }
};

// The kit reports a file it put aside; only the application's onProblem
// decides to show it. The presenter is the kit's, so nothing reaches it here.
struct ProblemReportTest : ::testing::Test
{
    qvtest::TempHome home;
    qvtest::TestServices services { home };
    std::vector<lang::Diagnostic> reported;

    std::unique_ptr<ReportingTool> makeTool (StateFile file)
    {
        auto tool = std::make_unique<LiveTool<ReportingTool>> (std::move (file));
        auto s = services.services();
        // The callback holds the fixture's address, so a tool must not outlive the fixture.
        s.onProblem = [this] (const lang::Diagnostic& problem) { reported.push_back (problem); };
        tool->adopt ({ .services = s });
        return tool;
    }
};
} // namespace

TEST_F (ProblemReportTest, AFilePutAsideIsReportedToTheApplicationAndNeverShownByTheKit)
{
    struct Case
    {
        const char* name;
        StateFolder folder;
        std::vector<juce::Identifier> jsonFields;
        const char* onDisk;
    };
    // The first two texts break off inside an attribute. The third is well-formed XML, but its
    // clip value decodes to {"notes": [ which is unfinished JSON, and it is rejected because clip
    // is listed in jsonFields.
    const Case cases[] = {
        { "state", StateFolder::state, {}, "<STATE a=\"1" },
        { "preferences", StateFolder::preferences, {}, "<STATE a=\"1" },
        { "checked preferences", StateFolder::preferences, { "clip" }, "<STATE clip=\"{&quot;notes&quot;: [\"/>" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        reported.clear();
        auto tool = makeTool ({ .name = "Fake.xml", .folder = c.folder, .type = stateType, .jsonFields = c.jsonFields, .reading = StateReading::replace });
        const auto folder = c.folder == StateFolder::state ? tool->getStateDir() : tool->getOrCreatePreferencesDir();
        ASSERT_TRUE (folder.createDirectory());
        ASSERT_TRUE (folder.getChildFile ("Fake.xml").replaceWithText (c.onDisk));

        // Set before the opening: a failed read that still replaced the tree would lose this
        // property.
        tool->getState().getTree().setProperty ("kept", true, nullptr);
        tool->openInterface ({});

        EXPECT_TRUE ((bool) tool->getState().getTree()["kept"]);
        ASSERT_EQ (reported.size(), 1u);
        EXPECT_TRUE (reported[0].toString().startsWith ("A saved state could not be read, and the defaults are used instead.")) << reported[0].toString();
        EXPECT_TRUE (reported[0].toString().contains ("Fake.xml.unreadable-")) << reported[0].toString();
        // The presenter is not cleared between cases, so this also covers the earlier ones.
        EXPECT_TRUE (services.presenter->shown.empty());
    }
}
