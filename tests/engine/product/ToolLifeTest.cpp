// A tool's life as the shell runs it: the files read just before the first
// opening and never for a tool that was only made, written by their rule
// whether the window closed before the end or was still open at it, each
// write at the end made while the tool is whole (so the placement its window
// records lands in the file), and the window deleted before the tool's
// members go. The window is a stand-in: no display.

#include "engine/product/ProductMgr.h"
#include "engine/product/ProductRegistry.h"
#include "engine/product/ToolShell.h"
#include "tests/engine/product/FakeProduct.h"
#include "tests/engine/product/StandInWindow.h"
#include "tests/engine/product/TestServices.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

namespace
{
const juce::Identifier stateType ("LIFE_STATE");
const juce::Identifier colour ("colour");
const juce::Identifier placed ("placed");

struct LifeState
{
    juce::ValueTree tree { stateType };
    juce::ValueTree getTree() const { return tree; }
};

/** A window that, as the tools' windows do, reaches into the tool as it goes. */
struct RecordingWindow : qvtest::StandInWindow
{
    std::function<void()> onDeleted;
    ~RecordingWindow()
    {
        if (onDeleted)
            onDeleted();
    }
};

class LifeTool : public ToolShell<LifeState, RecordingWindow>
{
public:
    explicit LifeTool (StateSaving saving)
        : ToolShell (StateFile { .name = "state.xml",
                                 .saving = saving,
                                 .beforeWrite = [this]
                                 {
                                     // The window records its place, as Omvelle's and Corvent's do.
                                     if (getWindow() != nullptr)
                                         state.getTree().setProperty (placed, ++placements, nullptr);
                                 } })
    {
    }

    static constexpr ToolFacts facts { .code = "LIFE", .internalName = "Life", .displayName = "Life" };
    const ToolFacts& getFacts() const override { return facts; }

    void onOpenInterface (const Summons&) override
    {
        colourAtOpening = state.getTree()[colour].toString();
        auto next = std::make_unique<RecordingWindow>();
        next->onClose = [this] { closeWindow(); };
        next->onDeleted = [this] { memberSeenByTheWindow = *member; };
        showWindow (std::move (next));
    }

    void onEnding() override { ++endings; }

    int placements = 0, endings = 0;
    juce::String colourAtOpening = "not opened";
    std::unique_ptr<juce::String> member = std::make_unique<juce::String> ("alive");
    juce::String memberSeenByTheWindow;
};

struct ToolLifeTest : ::testing::Test
{
    qvtest::TempHome home;
    qvtest::TestServices services { home };

    std::unique_ptr<LifeTool> makeTool (StateSaving saving)
    {
        auto tool = std::make_unique<LiveTool<LifeTool>> (saving);
        tool->adopt ({ .services = services.services() });
        return tool;
    }

    juce::File stateFile (LifeTool& tool) { return tool.getStateDir().getChildFile ("state.xml"); }

    void writeColour (LifeTool& tool, const juce::String& value)
    {
        juce::ValueTree tree (stateType);
        tree.setProperty (colour, value, nullptr);
        ASSERT_TRUE (stateFile (tool).getParentDirectory().createDirectory());
        ASSERT_TRUE (stateFile (tool).replaceWithText (tree.toXmlString()));
    }

    void TearDown() override
    {
        EXPECT_TRUE (qvtest::runPostedMessages());
        EXPECT_EQ (qvtest::StandInWindow::living, 0) << "a window outlived its tool";
    }
};
} // namespace

TEST_F (ToolLifeTest, EachRuleWritesAtTheEndWhileTheToolIsWhole)
{
    // What the file holds after the end: "red" as the user had it, "closed"
    // as the window's close wrote it, "ended" as the end wrote it.
    struct Case
    {
        StateSaving saving;
        const char* afterClosedWindow;
        const char* afterOpenWindow;
    };
    const Case cases[] = {
        { StateSaving::onClose, "closed", "red" },
        { StateSaving::onCloseAndOnExit, "ended", "ended" },
        { StateSaving::onCloseAndOnExitWhileOpen, "closed", "ended" },
        { StateSaving::onExit, "ended", "ended" },
        { StateSaving::never, "red", "red" },
        { StateSaving::byTheTool, "red", "red" },
    };
    for (const auto& c : cases)
        for (const bool openAtTheEnd : { false, true })
        {
            SCOPED_TRACE (juce::String ((int) c.saving) + (openAtTheEnd ? " open at the end" : " closed before the end"));
            auto tool = makeTool (c.saving);
            writeColour (*tool, "red");
            tool->openInterface ({});
            auto tree = tool->getState().getTree();
            if (! openAtTheEnd)
            {
                tree.setProperty (colour, "closed", nullptr);
                tool->getWindow()->pressClose();
                ASSERT_TRUE (qvtest::runPostedMessages());
            }
            tree.setProperty (colour, "ended", nullptr);
            const auto file = stateFile (*tool);
            const int placementsBefore = tool->placements;
            tool.reset();

            const auto written = juce::ValueTree::fromXml (file.loadFileAsString());
            const juce::String expected = openAtTheEnd ? c.afterOpenWindow : c.afterClosedWindow;
            EXPECT_EQ (written[colour].toString(), expected);
            if (openAtTheEnd && expected == "ended")
            {
                EXPECT_EQ ((int) written[placed], placementsBefore + 1) << "the placement recorded at the end is in the file";
            }
        }
}

TEST_F (ToolLifeTest, TheFilesAreReadJustBeforeTheFirstOpeningAndNeverForAToolOnlyMade)
{
    auto opened = makeTool (StateSaving::onExit);
    writeColour (*opened, "red");
    opened->openInterface ({});
    EXPECT_EQ (opened->colourAtOpening, "red");
    opened.reset();

    // A tool made only for the installers: a broken file stays where it is,
    // unread, unreported and unreplaced.
    auto made = makeTool (StateSaving::onExit);
    const auto file = stateFile (*made);
    ASSERT_TRUE (file.replaceWithText ("<LIFE_STATE colour=\"bro"));
    made.reset();
    EXPECT_EQ (file.loadFileAsString(), "<LIFE_STATE colour=\"bro");
    EXPECT_TRUE (services.presenter->shown.empty());
}

TEST_F (ToolLifeTest, TheEndRunsOnceAndDeletesTheWindowBeforeTheToolsMembers)
{
    auto tool = makeTool (StateSaving::onClose);
    tool->openInterface ({});
    tool->endLife();
    EXPECT_EQ (tool->getWindow(), nullptr);
    EXPECT_EQ (tool->memberSeenByTheWindow, "alive");
    tool->endLife();
    EXPECT_EQ (tool->endings, 1);
}

TEST_F (ToolLifeTest, TheManagerEndsAToolBeforeDestroyingIt)
{
    // A tool made by a factory that is not a LiveTool still ends whole when
    // the manager lets it go.
    ProductRegistry::addEntry ("LIFE", [] { return std::unique_ptr<Product> (std::make_unique<LifeTool> (StateSaving::onExit)); }, &LifeTool::facts);
    qvtest::NullActionSender sender;
    ProductRegistry registry;
    ProductMgr mgr { sender, registry };
    mgr.setServices (services.services());

    auto* tool = dynamic_cast<LifeTool*> (mgr.getOrCreateProduct ("LIFE"));
    ASSERT_NE (tool, nullptr);
    writeColour (*tool, "red");
    tool->openInterface ({});
    tool->getState().getTree().setProperty (colour, "ended", nullptr);
    const auto file = stateFile (*tool);
    mgr.shutDownAllProducts();
    EXPECT_EQ (juce::ValueTree::fromXml (file.loadFileAsString())[colour].toString(), "ended");
}
