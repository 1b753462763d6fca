/*
 * Runs gfx::alert and gfx::confirm against a ScriptedPresenter, which records each box in `shown`
 * and replies from `answers`. A reply has to be queued before confirm is called, and its effect
 * shows only once runPostedMessages has delivered what was posted.
 */
#include "ui/gfx/Dialogs.h"

#include "tests/support/TestSupport.h"
#include "tests/support/ScriptedPresenter.h"

#include <gtest/gtest.h>

TEST (Dialogs, AlertWithoutApplicationIsTitledMessage)
{
    qvtest::ScriptedPresenter dialogs;
    gfx::alert (dialogs, "Could not read the file.", nullptr);

    ASSERT_EQ (dialogs.shown.size(), 1u);
    const auto& box = dialogs.shown.front();
    EXPECT_EQ (box.title, "Message");
    EXPECT_EQ (box.message, "Could not read the file.");
    EXPECT_EQ (box.icon, platform::BoxIcon::info);
    EXPECT_EQ (box.buttons.size(), 1);
}

TEST (Dialogs, ConfirmRunsTheCallbackOnlyOnYesAndOnlyLater)
{
    struct Case
    {
        int answer;
        int expectedCalls;
    };
    // The answer is an index into the buttons { Cancel, Yes }: 1 is Yes and runs the callback, 0
    // is Cancel, and -1, which matches no button, must count as a no.
    const Case cases[] = { { 1, 1 }, { 0, 0 }, { -1, 0 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.answer);
        qvtest::ScriptedPresenter dialogs;
        dialogs.answers.push_back (c.answer);
        int calls = 0;

        gfx::confirm (dialogs, "Delete the preset?", [&calls] { ++calls; }, nullptr);
        EXPECT_EQ (calls, 0) << "the callback must not run before confirm returns";
        ASSERT_TRUE (qvtest::runPostedMessages());

        EXPECT_EQ (calls, c.expectedCalls);
        ASSERT_EQ (dialogs.shown.size(), 1u);
        EXPECT_EQ (dialogs.shown.front().title, "Confirm");
        EXPECT_EQ (dialogs.shown.front().icon, platform::BoxIcon::warning);
        EXPECT_EQ (dialogs.shown.front().buttons, (juce::StringArray { "Cancel", "Yes" }));
    }
}

TEST (Dialogs, ConfirmWithoutCallbackIsHarmless)
{
    qvtest::ScriptedPresenter dialogs;
    dialogs.answers.push_back (1);
    // The queued Yes leads to the point where the callback would run, and here it is empty.
    gfx::confirm (dialogs, "Go?", {}, nullptr);
    ASSERT_TRUE (qvtest::runPostedMessages());
    EXPECT_EQ (dialogs.shown.size(), 1u);
}
