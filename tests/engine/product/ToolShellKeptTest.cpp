// What a tool keeps beside its declared trees (files declared by one plain
// name in its folders, reached only through their handles), a declared tree
// written at once when the tool asks, and a further window retired from
// inside its own handler, which goes with its slot. Stand-in windows: no
// display.

#include "engine/product/ToolShell.h"
#include "tests/engine/product/StandInWindow.h"
#include "tests/engine/product/TestServices.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

namespace
{
const juce::Identifier stateType ("KEPT_STATE");

struct KeptState
{
    KeptState() = default;
    explicit KeptState (juce::ValueTree t) : tree (std::move (t)) {}
    juce::ValueTree tree { stateType };
    juce::ValueTree getTree() const { return tree; }
};

using qvtest::StandInWindow;

class KeepingTool : public ToolShell<KeptState, StandInWindow>
{
public:
    KeepingTool() : ToolShell (StateFile { .name = "Keeping.xml", .type = stateType, .saving = StateSaving::onClose }) {}

    static constexpr ToolFacts facts { .code = "KEEP", .internalName = "Keeping", .displayName = "Keeping" };
    const ToolFacts& getFacts() const override { return facts; }
    void onOpenInterface (const Summons&) override {}

    using ToolShell::saveNow;
    using ToolShell::state;

    text::KeptFile log = declareKeptFile ("keeping-log.jsonl", StateFolder::preferences, { .rotateAbove = 64 });
    text::KeptFile templates = declareKeptFile ("Templates", StateFolder::state);
    SecondaryWindow<StandInWindow> popup;
};

struct ToolShellKeptTest : ::testing::Test
{
    qvtest::TempHome home;
    qvtest::TestServices services { home };

    std::unique_ptr<KeepingTool> makeTool()
    {
        std::unique_ptr<KeepingTool> tool = std::make_unique<LiveTool<KeepingTool>>();
        tool->adopt ({ .services = services.services() });
        return tool;
    }
};
} // namespace

TEST_F (ToolShellKeptTest, KeptFilesLieInTheToolsFoldersAndNameNowhereOnceItHasGone)
{
    auto tool = makeTool();
    EXPECT_EQ (tool->log.path(), tool->getPreferencesDir().getChildFile ("keeping-log.jsonl"));
    const auto preset = tool->templates.child ("KVP_PARTS_TEMPLATE.sib");
    ASSERT_TRUE (preset.ok());
    EXPECT_EQ (preset->path(), tool->getStateDir().getChildFile ("Templates/KVP_PARTS_TEMPLATE.sib"));
    ASSERT_TRUE (tool->log.appendLine ("{}").ok());
    EXPECT_TRUE (tool->getPreferencesDir().getChildFile ("keeping-log.jsonl").existsAsFile());

    // A handle that outlives its tool (a worker's copy) writes nowhere.
    const auto left = tool->log;
    tool.reset();
    EXPECT_EQ (left.path(), juce::File());
    EXPECT_FALSE (left.appendLine ("late").ok());
}

TEST_F (ToolShellKeptTest, ATreeIsWrittenAtOnceWhenAskedOnlyOnceItsFileWasRead)
{
    auto tool = makeTool();
    const auto file = tool->getStateDir().getChildFile ("Keeping.xml");
    tool->state.getTree().setProperty ("partTemplateFile", "/t.sib", nullptr);
    tool->saveNow (tool->state.getTree());
    EXPECT_FALSE (file.exists()) << "never read: the user's file is not replaced by defaults";

    tool->openInterface ({});
    tool->getState().getTree().setProperty ("partTemplateFile", "/t.sib", nullptr);
    tool->saveNow (juce::ValueTree ("OTHER"));
    EXPECT_FALSE (file.exists()) << "a tree no file holds writes nothing";
    tool->saveNow (tool->getState().getTree());
    const auto written = juce::parseXML (file);
    ASSERT_NE (written, nullptr);
    EXPECT_EQ (written->getStringAttribute ("partTemplateFile"), "/t.sib");
}

TEST_F (ToolShellKeptTest, AWindowRetiredInsideItsHandlerLivesUntilItReturnsAndGoesWithItsSlot)
{
    auto tool = makeTool();
    auto* raw = tool.get();
    auto& shown = tool->popup.showOnTop (std::make_unique<StandInWindow>(), 200, 100);
    EXPECT_TRUE (shown.visible && shown.onDesktop && shown.onTop && shown.inFront);
    EXPECT_EQ (shown.bounds, juce::Rectangle<int> (-1, -1, 200, 100)) << "centred at its size";

    // Retired from its own close button: it reads its members on the way out.
    shown.onClose = [raw] { raw->popup.retire(); };
    EXPECT_FALSE (shown.pressClose());
    EXPECT_FALSE (tool->popup.isShown());
    EXPECT_EQ (StandInWindow::living, 1);
    ASSERT_TRUE (qvtest::runPostedMessages());
    EXPECT_EQ (StandInWindow::living, 0);

    // Retired, then its owner goes before the next turn: it goes with it,
    // never later than the callbacks it holds.
    tool->popup.showOnTop (std::make_unique<StandInWindow>(), 10, 10).onClose = [raw] { raw->popup.retire(); };
    tool->popup->pressClose();
    tool.reset();
    EXPECT_EQ (StandInWindow::living, 0);
    ASSERT_TRUE (qvtest::runPostedMessages());
}
