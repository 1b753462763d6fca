// The kit's own boxes answer their callers, and while one waits for the user
// the kit sleeps. JUCE's modal loop used to look for a message every
// millisecond, so a box left on the screen ("Could not establish
// connection...") woke the kit about 870 times a second.

#include "ui/gfx/Dialogs.h"

#include "tests/support/TestSupport.h"
#include "tests/support/ThreadSwitches.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <unistd.h>

namespace
{
juce::AlertWindow* boxOnTop()
{
    return dynamic_cast<juce::AlertWindow*> (juce::ModalComponentManager::getInstance()->getModalComponent (0));
}

// Calls fn on the message thread once a box is on top.
void onceShown (std::function<void()> fn)
{
    juce::Timer::callAfterDelay (10, [fn]
                                 {
                                     if (boxOnTop() == nullptr)
                                         return onceShown (fn);
                                     fn();
                                 });
}

// Presses the button of the box on top that reads `text` once it is there,
// as the user would (the click comes as a message).
void pressOnceShown (const juce::String& text)
{
    onceShown ([text]
               {
                   auto* box = boxOnTop();
                   for (auto* child : box->getChildren())
                       if (auto* button = dynamic_cast<juce::Button*> (child); button != nullptr && button->getButtonText() == text)
                           return button->triggerClick();
                   ADD_FAILURE() << "the box has no button " << text;
                   box->exitModalState (0);
               });
}

platform::BoxRequest question (juce::StringArray buttons)
{
    return { platform::BoxIcon::question, "Quorvia Tools", "Remove the kit's settings too?", std::move (buttons), nullptr };
}
} // namespace

// Three buttons came back in JUCE's own order (the first as 2, the second as
// 0, the third as 1), so the uninstaller's "No" removed the settings and its
// "Cancel" went on with the uninstall.
TEST (KitBoxes, AQuestionAnswersTheIndexOfTheButtonPressedAsAnAsynchronousBoxDoes)
{
    struct Case
    {
        juce::StringArray buttons;
        int pressed;
    };
    const Case cases[] = {
        { { "OK" }, 0 },
        { { "Cancel", "Yes" }, 0 },
        { { "Cancel", "Yes" }, 1 },
        { { "Yes", "No", "Cancel" }, 0 },
        { { "Yes", "No", "Cancel" }, 1 },
        { { "Yes", "No", "Cancel" }, 2 },
    };

    gfx::KitBoxes boxes;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.buttons.joinIntoString ("|") + " pressing " + c.buttons[c.pressed]);

        pressOnceShown (c.buttons[c.pressed]);
        EXPECT_EQ (boxes.ask (question (c.buttons)), c.pressed);
        EXPECT_EQ (boxOnTop(), nullptr);

        std::optional<int> answer;
        boxes.showAsync (question (c.buttons), [&answer] (int chosen) { answer = chosen; });
        EXPECT_FALSE (answer.has_value()) << "answered before the box was shown";
        pressOnceShown (c.buttons[c.pressed]);
        ASSERT_TRUE (qvtest::runUntil ([&answer] { return answer.has_value(); }));
        EXPECT_EQ (*answer, c.pressed);
    }
}

TEST (KitBoxes, ABlockingAlertReturnsOnceItIsDismissed)
{
    gfx::KitBoxes boxes;
    bool shown = false;
    onceShown ([&shown] { shown = true; });
    pressOnceShown ("OK");
    boxes.alert ("Could not establish connection with Sibelius.");
    EXPECT_TRUE (shown) << "the alert returned before it was shown";
    EXPECT_EQ (boxOnTop(), nullptr);
}

TEST (KitBoxes, TheKitSleepsWhileABoxWaitsForTheUser)
{
    const auto messageThread = ::gettid();
    std::atomic<bool> shown = false, slept = false;

    // Watches the message thread from outside while the box is up, until it
    // is seen asleep through a whole stretch; then answers the box.
    std::thread watcher ([&]
                         {
                             const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds (qvtest::generousWaitMilliseconds);
                             while (! shown && std::chrono::steady_clock::now() < deadline)
                                 std::this_thread::sleep_for (std::chrono::milliseconds (10));
                             while (shown && ! slept && std::chrono::steady_clock::now() < deadline)
                             {
                                 const auto before = qvtest::threadSwitchesOfThread (messageThread).total();
                                 std::this_thread::sleep_for (std::chrono::milliseconds (300));
                                 slept = qvtest::threadSwitchesOfThread (messageThread).total() == before;
                             }
                             juce::MessageManager::callAsync ([]
                                                              {
                                                                  if (auto* box = boxOnTop())
                                                                      box->exitModalState (0);
                                                              });
                         });

    onceShown ([&shown] { shown = true; });
    gfx::KitBoxes boxes;
    const auto answer = boxes.ask (question ({ "OK" }));
    watcher.join();
    EXPECT_TRUE (shown);
    EXPECT_TRUE (slept) << "the message thread never slept through 300 ms while the box waited";
    EXPECT_EQ (answer, 0);
}
