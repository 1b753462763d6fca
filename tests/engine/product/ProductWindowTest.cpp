// Windows on a real (virtual) display: a tool shows a gadget and a standard
// window, they are moved and closed, the tool state is saved and read back,
// and the next opening puts them where the user left them.

#include "tests/engine/product/FakeProduct.h"
#include "ui/gadget/Gadget2.h"
#include "ui/gadget/StandardWindow.h"

#include "tests/support/TestSupport.h"
#include "tests/ui/UiTestSupport.h"

#include <gtest/gtest.h>

namespace
{
// The tool whose base places and shows the windows.
struct Tool
{
    qvtest::FakeProduct product { { "FAKE", "Fake" } };
};

void showGadget (Gadget2& gadget, GadgetState state)
{
    Tool().product.showGadget (&gadget, state);
}

void showStandardWindow (StandardWindow& window, GadgetState state)
{
    Tool().product.showStandardWindow (&window, state);
}

void save (const juce::ValueTree& tree, const juce::File& file)
{
    juce::TemporaryFile temporary (file);
    ASSERT_TRUE (temporary.getFile().replaceWithText (tree.toXmlString()));
    ASSERT_TRUE (temporary.overwriteTargetFileWithTemporary());
}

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
        auto gadget = std::make_unique<Gadget2> (GadgetState (toolState));
        gadget->setHeadVisible (true);
        showGadget (*gadget, GadgetState (toolState));
        EXPECT_TRUE (gadget->isOnDesktop());
        EXPECT_EQ (gadget->getBounds().getCentre(), gadget->getParentMonitorArea().getCentre()) << "first opening is centred";

        juce::ValueTree windowState ("WINDOW_STATE");
        auto window = std::make_unique<StandardWindow> ("Settings");
        window->setSize (400, 300);
        showStandardWindow (*window, GadgetState (windowState));

        gadget->setTopLeftPosition (140, 90);
        window->setTopLeftPosition (620, 240);
        ASSERT_TRUE (qvtest::runUntil ([&] { return gadget->getScreenPosition() == juce::Point<int> (140, 90)
                                                    && window->getScreenPosition() == juce::Point<int> (620, 240); }));

        bool closed = false;
        gadget->onClose = [&closed] { closed = true; };
        auto* closeButton = gadget->getChildComponent (gadget->getNumChildComponents() - 1);
        closeButton->mouseDown (qvtest::mouseEventAt (*closeButton, { 5, 5 }));
        closeButton->mouseUp (qvtest::mouseEventAt (*closeButton, { 5, 5 }));
        EXPECT_TRUE (closed);
        gadget.reset();
        window.reset();

        juce::ValueTree saved ("TOOL");
        saved.appendChild (toolState, nullptr);
        saved.appendChild (windowState, nullptr);
        save (saved, stateFile);
    }

    const auto restored = load (stateFile);
    ASSERT_TRUE (restored.isValid());
    const GadgetState gadgetState (restored.getChildWithName ("TOOL_STATE"));
    const GadgetState windowState (restored.getChildWithName ("WINDOW_STATE"));

    Gadget2 gadget { gadgetState };
    gadget.setHeadVisible (true);
    showGadget (gadget, gadgetState);
    StandardWindow window ("Settings");
    window.setSize (400, 300);
    showStandardWindow (window, windowState);
    qvtest::runUntil ([&] { return gadget.getScreenPosition() == juce::Point<int> (140, 90) && window.getScreenPosition() == juce::Point<int> (620, 240); });

    EXPECT_EQ (gadget.getScreenPosition(), juce::Point<int> (140, 90));
    EXPECT_EQ (window.getScreenPosition(), juce::Point<int> (620, 240));
    EXPECT_FALSE (gadgetState.isMaximized());
}

TEST_F (WindowPlacement, MaximizedGadgetReopensMaximized)
{
    juce::ValueTree toolState ("TOOL_STATE");
    {
        Gadget2 gadget { GadgetState (toolState) };
        showGadget (gadget, GadgetState (toolState));
        gadget.setTopLeftPosition (30, 40);
        gadget.maximize();
    }
    EXPECT_TRUE (GadgetState (toolState).isMaximized());
    EXPECT_EQ (GadgetState (toolState).getPosition(), juce::Point<int> (30, 40)) << "the last ordinary place is kept";

    Gadget2 gadget { GadgetState (toolState) };
    showGadget (gadget, GadgetState (toolState));
    EXPECT_EQ (gadget.getBounds(), gadget.getParentMonitorArea());
    EXPECT_EQ (gadget.getBodyBounds().getWidth(), gadget.getWidth());
}
