// The tool shell on a small tool of its own: the state read once and in
// place, written back when the saving rule says so (and never when it was
// not read), one window at a time released only after the handler that
// closed it, and callbacks that do nothing once the tool has gone. The
// window is a stand-in with the calls the shell makes, so no display is
// needed.

#include "engine/product/ToolShell.h"
#include "tests/engine/product/StandInWindow.h"
#include "tests/engine/product/TestServices.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

namespace
{
// Root type for both the live tree in ShellState and the file writeColour puts on disk, so a
// seeded file matches the state it is read into.
const juce::Identifier stateType ("SHELL_STATE");
const juce::Identifier colour ("colour");

struct ShellState
{
    juce::ValueTree tree { stateType };
    // Returns a copy of the handle, not of the data: juce::ValueTree copies refer to one shared
    // node, so setting a property on the result changes the tool's own state.
    juce::ValueTree getTree() const { return tree; }
};

using qvtest::StandInWindow;

class ShellTool : public ToolShell<ShellState, StandInWindow>
{
public:
    explicit ShellTool (StateSaving whenToSave) : ToolShell ("state.xml", whenToSave) {}

    static constexpr ToolFacts facts { .code = "SHELL", .internalName = "Shell", .displayName = "Shell" };
    const ToolFacts& getFacts() const override { return facts; }

    void onOpenInterface (const Summons&) override
    {
        auto next = std::make_unique<StandInWindow>();
        // Set before the move, while next still owns the window. closeWindow then runs inside the
        // window's own handler, so the window has to outlive that call.
        next->onClose = [this] { closeWindow(); };
        showWindow (std::move (next));
    }

    using ToolShell::whileAlive;
};

struct ToolShellTest : ::testing::Test
{
    qvtest::TempHome home;
    qvtest::TestServices services { home };

    std::unique_ptr<ShellTool> makeTool (StateSaving saving)
    {
        auto tool = std::make_unique<LiveTool<ShellTool>> (saving);
        tool->adopt ({ .services = services.services() });
        return tool;
    }

    juce::File stateFile (ShellTool& tool) { return tool.getStateDir().getChildFile ("state.xml"); }

    // Seeds the state file as an earlier session would have left it. The ASSERT macros return from
    // this helper only, so the calling test carries on after a failure here.
    void writeColour (ShellTool& tool, const juce::String& value)
    {
        juce::ValueTree tree (stateType);
        tree.setProperty (colour, value, nullptr);
        ASSERT_TRUE (stateFile (tool).getParentDirectory().createDirectory());
        ASSERT_TRUE (stateFile (tool).replaceWithText (tree.toXmlString()));
    }

    juce::String readColour (ShellTool& tool)
    {
        // A missing or unreadable file gives an invalid tree and so an empty string, which fails
        // the comparison with a colour instead of crashing.
        return juce::ValueTree::fromXml (stateFile (tool).loadFileAsString())[colour].toString();
    }

    // Runs after the test body's locals, the tool among them, have been destroyed. Deletions are
    // posted, so the queue is drained before the living windows are counted.
    void TearDown() override
    {
        EXPECT_TRUE (qvtest::runPostedMessages());
        EXPECT_EQ (StandInWindow::living, 0) << "a released window was never deleted";
    }
};
} // namespace

TEST_F (ToolShellTest, TheStateIsReadOnceIntoTheTreeEveryoneShares)
{
    auto tool = makeTool (StateSaving::onClose);
    writeColour (*tool, "red");
    // Taken before the first summons on purpose: if reading swapped in a new tree, this handle
    // would keep the old one and never show "red".
    auto shared = tool->getState().getTree();

    tool->openInterface ({});
    EXPECT_EQ (shared[colour].toString(), "red") << "read in place, so earlier holders of the tree see it";

    // The user's later edit in memory outlives a second summons.
    shared.setProperty (colour, "blue", nullptr);
    // File and memory now differ, so a second read would show up as "green".
    writeColour (*tool, "green");
    tool->openInterface ({});
    EXPECT_EQ (tool->getState().getTree()[colour].toString(), "blue");
}

TEST_F (ToolShellTest, WhenTheStateIsWrittenFollowsTheSavingRule)
{
    struct Case
    {
        StateSaving saving;
        bool writtenOnClose, writtenOnExit;
    };
    const Case cases[] = {
        { StateSaving::onClose, true, false },
        { StateSaving::onCloseAndOnExit, true, true },
        { StateSaving::onExit, false, true },
        { StateSaving::never, false, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE ((int) c.saving);
        auto tool = makeTool (c.saving);
        writeColour (*tool, "red");
        tool->openInterface ({});
        // Set after opening, so that reading the file cannot overwrite it.
        tool->getState().getTree().setProperty (colour, "closed", nullptr);
        tool->getWindow()->pressClose();
        // Checked without running posted messages, so a write on close has to happen within
        // pressClose itself.
        EXPECT_EQ (readColour (*tool), c.writtenOnClose ? "closed" : "red");

        tool->getState().getTree().setProperty (colour, "exited", nullptr);
        // The path is worked out through the tool, so it is kept before the tool goes.
        const auto file = stateFile (*tool);
        tool.reset();
        const auto written = juce::ValueTree::fromXml (file.loadFileAsString())[colour].toString();
        // With onClose the file stays "closed", since the later "exited" lives only in memory;
        // with onExit it goes straight from "red" to "exited".
        EXPECT_EQ (written, c.writtenOnExit ? "exited" : c.writtenOnClose ? "closed" : "red");
    }
}

TEST_F (ToolShellTest, AToolNeverOpenedKeepsTheUsersFile)
{
    for (auto saving : { StateSaving::onClose, StateSaving::onCloseAndOnExit, StateSaving::onExit })
    {
        SCOPED_TRACE ((int) saving);
        auto tool = makeTool (saving);
        writeColour (*tool, "red");
        const auto file = stateFile (*tool);
        // The state in memory has no colour here, so a write on exit would lose "red".
        tool.reset();
        EXPECT_EQ (juce::ValueTree::fromXml (file.loadFileAsString())[colour].toString(), "red");
    }
}

TEST_F (ToolShellTest, AClosedOrReplacedWindowIsDeletedOnlyAfterItsHandlerReturns)
{
    auto tool = makeTool (StateSaving::onClose);
    tool->openInterface ({});
    auto* first = tool->getWindow();
    EXPECT_TRUE (first->visible && first->onDesktop);
    EXPECT_FALSE (tool->isInterfaceOpen()) << "an open window keeps the kit running only for a tool that says so";

    // A second summons from inside the first window's handler replaces it.
    int livingInsideHandler = -1;
    first->onClose = [&]
    {
        tool->openInterface ({});
        livingInsideHandler = StandInWindow::living;
    };
    EXPECT_FALSE (first->pressClose()) << "the replaced window left the screen at once";
    // The replaced window, whose handler is still running, and its successor.
    EXPECT_EQ (livingInsideHandler, 2);
    // A sound comparison only before the posted messages run: first is still allocated, so the new
    // window cannot have its address.
    EXPECT_NE (tool->getWindow(), first);
    ASSERT_TRUE (qvtest::runPostedMessages());
    EXPECT_EQ (StandInWindow::living, 1);

    // Closing from the window's own close button.
    EXPECT_FALSE (tool->getWindow()->pressClose());
    EXPECT_EQ (tool->getWindow(), nullptr);
    EXPECT_EQ (StandInWindow::living, 1) << "still alive while its handler unwinds";
    ASSERT_TRUE (qvtest::runPostedMessages());
    EXPECT_EQ (StandInWindow::living, 0);
}

TEST_F (ToolShellTest, WhileAliveDoesNothingOnceTheToolHasGone)
{
    auto tool = makeTool (StateSaving::never);
    int calls = 0;
    auto callback = tool->whileAlive ([&calls] (int step) { calls += step; });
    callback (1);
    tool.reset();
    // Were this call let through, the sum would be 11.
    callback (10);
    EXPECT_EQ (calls, 1);
}
