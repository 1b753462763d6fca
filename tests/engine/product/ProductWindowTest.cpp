// Windows on a real (virtual) display: a tool shows a gadget and a standard
// window, they are moved and closed, the tool state is saved and read back,
// and the next opening puts them where the user left them.

#include "engine/product/ToolShell.h"
#include "ui/gadget/Gadget2.h"
#include "ui/gadget/StandardWindow.h"

#include "tests/support/TestSupport.h"
#include "tests/ui/UiTestSupport.h"

#include <gtest/gtest.h>

namespace
{
// ValueTree is a handle to shared data, so a state built from a caller's tree writes into that
// same tree. The tests rely on this: they save or read the tree they passed in and never ask the
// tool for it.
struct PlacedState
{
    PlacedState() = default;
    explicit PlacedState (juce::ValueTree t) : tree (std::move (t)) {}
    juce::ValueTree tree { "TOOL_STATE" };
    juce::ValueTree getTree() const { return tree; }
};

// A tool whose shell places and shows its window from the tree it is given.
template <typename Window>
class PlacingTool : public ToolShell<PlacedState, Window>
{
public:
    // With saving set to never, the trip through the disk is the test's own work, done by save()
    // and load() below.
    PlacingTool() : ToolShell<PlacedState, Window> (StateFile { .name = "state.xml", .saving = StateSaving::never }) {}

    static constexpr ToolFacts facts { .code = "FAKE", .internalName = "Fake", .displayName = "Fake" };
    const ToolFacts& getFacts() const override { return facts; }

    Window& show (std::unique_ptr<Window> next, juce::ValueTree placement)
    {
        // The state is replaced before the window is shown, because the shell reads the placement
        // from it while showing. The other order would place the window from the default tree.
        this->state = PlacedState (std::move (placement));
        return this->showWindow (std::move (next));
    }
};

using GadgetTool = LiveTool<PlacingTool<Gadget2>>;
using WindowTool = LiveTool<PlacingTool<StandardWindow>>;

// The text goes to a temporary file that then replaces the target, so a failed write leaves no
// half-written file. ASSERT_TRUE returns from this helper only; the caller notices a failure when
// it loads the file.
void save (const juce::ValueTree& tree, const juce::File& file)
{
    juce::TemporaryFile temporary (file);
    ASSERT_TRUE (temporary.getFile().replaceWithText (tree.toXmlString()));
    ASSERT_TRUE (temporary.overwriteTargetFileWithTemporary());
}

// A missing or malformed file gives an invalid tree, which the caller must check for.
juce::ValueTree load (const juce::File& file)
{
    return juce::ValueTree::fromXml (file.loadFileAsString());
}

class WindowPlacement : public ::testing::Test
{
protected:
    qvtest::ScopedKitLook look;
    qvtest::TempFolder folder;
};
} // namespace

TEST_F (WindowPlacement, GadgetAndStandardWindowReopenWhereTheyWereLeft)
{
    const auto stateFile = folder / "ToolState.xml";
    {
        juce::ValueTree toolState ("TOOL_STATE");
        GadgetTool gadgetTool;
        // The gadget's own state and the tool's state wrap the same toolState, so what either
        // records ends up in the one tree that is saved.
        auto headed = std::make_unique<Gadget2> (GadgetState (toolState));
        headed->setHeadVisible (true);
        auto* gadget = &gadgetTool.show (std::move (headed), toolState);
        EXPECT_TRUE (gadget->isOnDesktop());
        EXPECT_EQ (gadget->getBounds().getCentre(), gadget->getParentMonitorArea().getCentre()) << "first opening is centred";

        juce::ValueTree windowState ("WINDOW_STATE");
        WindowTool windowTool;
        auto sized = std::make_unique<StandardWindow> ("Settings");
        sized->setSize (400, 300);
        auto* window = &windowTool.show (std::move (sized), windowState);

        gadget->setTopLeftPosition (140, 90);
        window->setTopLeftPosition (620, 240);
        // A desktop may carry out a move after the call has returned, so both positions are
        // awaited before anything is closed.
        ASSERT_TRUE (qvtest::runUntil ([&] { return gadget->getScreenPosition() == juce::Point<int> (140, 90)
                                                    && window->getScreenPosition() == juce::Point<int> (620, 240); }));

        bool closed = false;
        gadget->onClose = [&closed] { closed = true; };
        // The close button is taken to be the last child. A child added after it in Gadget2 would
        // receive the click instead.
        auto* closeButton = gadget->getChildComponent (gadget->getNumChildComponents() - 1);
        closeButton->mouseDown (qvtest::mouseEventAt (*closeButton, { 5, 5 }));
        closeButton->mouseUp (qvtest::mouseEventAt (*closeButton, { 5, 5 }));
        EXPECT_TRUE (closed);
        gadgetTool.endLife(); // the windows go before their trees are saved
        windowTool.endLife();

        juce::ValueTree saved ("TOOL");
        saved.appendChild (toolState, nullptr);
        saved.appendChild (windowState, nullptr);
        save (saved, stateFile);
    }

    // From here on the file is the only link to the first opening: tools, windows and trees are
    // all new.
    const auto restored = load (stateFile);
    ASSERT_TRUE (restored.isValid());
    const GadgetState gadgetState (restored.getChildWithName ("TOOL_STATE"));
    const GadgetState windowState (restored.getChildWithName ("WINDOW_STATE"));

    GadgetTool gadgetTool;
    auto headed = std::make_unique<Gadget2> (gadgetState);
    headed->setHeadVisible (true);
    auto& gadget = gadgetTool.show (std::move (headed), restored.getChildWithName ("TOOL_STATE"));
    WindowTool windowTool;
    auto sized = std::make_unique<StandardWindow> ("Settings");
    sized->setSize (400, 300);
    auto& window = windowTool.show (std::move (sized), restored.getChildWithName ("WINDOW_STATE"));
    // The result is not checked here, since the expectations below fail with the actual positions
    // if the wait runs out.
    qvtest::runUntil ([&] { return gadget.getScreenPosition() == juce::Point<int> (140, 90) && window.getScreenPosition() == juce::Point<int> (620, 240); });

    EXPECT_EQ (gadget.getScreenPosition(), juce::Point<int> (140, 90));
    EXPECT_EQ (window.getScreenPosition(), juce::Point<int> (620, 240));
    EXPECT_FALSE (gadgetState.isMaximized());
}

TEST_F (WindowPlacement, MaximizedGadgetReopensMaximized)
{
    // Declared outside the block so that the tree outlives the first tool; no file takes part in
    // this test.
    juce::ValueTree toolState ("TOOL_STATE");
    {
        GadgetTool tool;
        auto& gadget = tool.show (std::make_unique<Gadget2> (GadgetState (toolState)), toolState);
        // The move comes before maximizing, so there is an ordinary place to keep: (30, 40) must
        // survive although the window then fills the monitor area.
        gadget.setTopLeftPosition (30, 40);
        gadget.maximize();
    }
    EXPECT_TRUE (GadgetState (toolState).isMaximized());
    EXPECT_EQ (GadgetState (toolState).getPosition(), juce::Point<int> (30, 40)) << "the last ordinary place is kept";

    GadgetTool tool;
    auto& gadget = tool.show (std::make_unique<Gadget2> (GadgetState (toolState)), toolState);
    EXPECT_EQ (gadget.getBounds(), gadget.getParentMonitorArea());
    EXPECT_EQ (gadget.getBodyBounds().getWidth(), gadget.getWidth());
}
