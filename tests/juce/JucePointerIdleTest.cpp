// JUCE as the kit builds it (cmake/juce-patches/): a window holding a text
// editor and tooltips lets JUCE's timer thread sleep once the pointer has
// moved over it and left it or come to rest (every text editor and tooltip
// window listens to the mouse globally, which made JUCE poll the pointer
// every 100 ms for good, and every 20 ms once it had moved), and a tip still
// appears when the pointer comes to a component that has one, and goes when
// the pointer leaves. A focused editor's caret blinks while the editor has
// the keyboard focus, and its timer rests while it has not.
//
// The pointer's events are handed to the window's peer as the display's
// are, so that the display's own pointer stays where it is.

#include "tests/support/TestSupport.h"
#include "tests/support/ThreadSwitches.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace
{
using qvtest::timerThreadFallsAsleep;

const juce::String tip = "what the button does";

struct ToolWindow : juce::Component
{
    ToolWindow()
    {
        setOpaque (true);
        // Brought to the front, the window keeps the keyboard focus itself, as
        // a tool's window does: JUCE would hand it to the editor, whose caret
        // then blinks on a timer for good and the timer thread never sleeps.
        setWantsKeyboardFocus (true);
        editor.setBounds (10, 10, 200, 24);
        button.setBounds (10, 60, 120, 30);
        button.setTooltip (tip);
        addAndMakeVisible (editor);
        addAndMakeVisible (button);
    }

    void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::darkgrey); }

    juce::TextEditor editor;
    juce::TextButton button { "button" };
    juce::TooltipWindow tooltips { this, 300 }; // as a tool's main view holds it
};

// The editor's caret: JUCE makes it a child of the editor's text area.
juce::Component* caretOf (juce::Component& c)
{
    if (dynamic_cast<juce::CaretComponent*> (&c) != nullptr)
        return &c;
    for (auto* child : c.getChildren())
        if (auto* caret = caretOf (*child))
            return caret;
    return nullptr;
}

struct Moves : juce::MouseListener
{
    void mouseMove (const juce::MouseEvent&) override { ++count; }
    int count = 0;
};

class JucePointerIdle : public testing::Test
{
protected:
    void SetUp() override
    {
        window.setBounds (100, 100, 300, 200);
        window.addToDesktop (0);
        window.setVisible (true);
        ASSERT_TRUE (qvtest::runUntil ([this] { return window.getPeer() != nullptr; }));
        juce::Desktop::getInstance().addGlobalMouseListener (&moves);
    }

    void TearDown() override { juce::Desktop::getInstance().removeGlobalMouseListener (&moves); }

    // The pointer at a point of the window (or outside it), as the display reports it.
    void pointerAt (juce::Point<float> local)
    {
        window.getPeer()->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, local, juce::ModifierKeys(),
                                            juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                            juce::Time::currentTimeMillis());
        qvtest::pumpMessages (20);
    }

    void wanderOverTheWindowAndLeave()
    {
        for (int step = 0; step < 8; ++step)
            pointerAt ({ 20.0f + static_cast<float> (step) * 25.0f, 20.0f + static_cast<float> (step % 3) * 50.0f });
        pointerAt ({ -50.0f, -50.0f });
    }

    Moves moves;
    ToolWindow window;
};
} // namespace

TEST_F (JucePointerIdle, ThePointerLeavingTheWindowLetsTheTimerThreadSleep)
{
    for (int visit = 0; visit < 2; ++visit)
    {
        SCOPED_TRACE ("visit " + std::to_string (visit + 1));
        const auto heard = moves.count;
        wanderOverTheWindowAndLeave();
        EXPECT_GT (moves.count, heard) << "a global mouse listener heard no move over the window";
        EXPECT_TRUE (timerThreadFallsAsleep()) << "the pointer is still polled, or tips looked for, after it left";
    }
}

TEST_F (JucePointerIdle, ATipAppearsWhenThePointerComesAndGoesWhenItLeaves)
{
    wanderOverTheWindowAndLeave();
    ASSERT_TRUE (timerThreadFallsAsleep());
    window.toFront (true); // tips show for the program in front
    for (int visit = 0; visit < 2; ++visit)
    {
        SCOPED_TRACE ("visit " + std::to_string (visit + 1));
        pointerAt ({ 30.0f, 70.0f }); // over the button
        EXPECT_TRUE (qvtest::runUntil ([this] { return window.tooltips.isVisible(); }, 5000)) << "no tip over the button";
        pointerAt ({ -50.0f, -50.0f });
        EXPECT_TRUE (qvtest::runUntil ([this] { return ! window.tooltips.isVisible(); }, 5000)) << "the tip stayed after the pointer left";
        EXPECT_TRUE (timerThreadFallsAsleep());
    }
}

// The caret blinked on its timer for as long as the editor existed, its
// window active or not: a tool left open beside the notation program woke
// the program about five times a second to hide a caret already hidden.
TEST_F (JucePointerIdle, AFocusedEditorBlinksItsCaretOnlyWhileItHasTheKeyboardFocus)
{
    window.toFront (true);
    window.editor.grabKeyboardFocus();
    ASSERT_TRUE (qvtest::runUntil ([this] { return window.editor.hasKeyboardFocus (false); }));
    auto* caret = caretOf (window.editor);
    ASSERT_NE (caret, nullptr);

    const auto blinks = [caret] {
        return qvtest::runUntil ([caret] { return caret->isVisible(); }, 5000)
               && qvtest::runUntil ([caret] { return ! caret->isVisible(); }, 5000)
               && qvtest::runUntil ([caret] { return caret->isVisible(); }, 5000);
    };
    EXPECT_TRUE (blinks()) << "no blinking caret in the focused editor";

    struct Case
    {
        const char* name;
        std::function<void()> takeFocus, giveFocusBack;
    };
    const Case cases[] = {
        { "another program's window made active", [this] { window.getPeer()->handleFocusLoss(); },
          [this] { window.getPeer()->handleFocusGain(); } },
        { "another component of the window focused", [this] { window.button.grabKeyboardFocus(); },
          [this] { window.editor.grabKeyboardFocus(); } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        c.takeFocus();
        ASSERT_FALSE (window.editor.hasKeyboardFocus (false));
        EXPECT_TRUE (timerThreadFallsAsleep()) << "the caret's timer still runs without the focus";
        EXPECT_FALSE (caret->isVisible());

        c.giveFocusBack();
        ASSERT_TRUE (window.editor.hasKeyboardFocus (false));
        EXPECT_TRUE (blinks()) << "the caret stays still once the editor has the focus again";
    }
}
