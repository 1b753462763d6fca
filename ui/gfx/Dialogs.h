#pragma once

#include "platform/Presenter.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// The kit's two dialog boxes, the one way user-facing messages are shown.
// Both go through the presenter the kit hands down, so that tests answer
// them without a screen.
namespace gfx
{
/** The kit's own boxes (JUCE draws them in the kit's look). Message thread only. */
class KitBoxes final : public platform::IPresenter
{
public:
    void showBlocking (const platform::BoxRequest& request) override;
    void showAsync (const platform::BoxRequest& request, std::function<void (int)> done) override;

    /** Shows the box as showAsync does and runs JUCE's modal loop until it
        is dismissed: the loop sleeps on the message queue between messages
        (cmake/juce-patches/), so a question left on the screen lets the kit
        sleep. */
    int ask (const platform::BoxRequest& request) override;
};

/** Shows the information box with the message, titled with the application's
    name and version ("Message" when no application object exists), and
    blocks in a modal loop until the user dismisses it. */
void alert (platform::IPresenter& presenter, juce::String message, juce::Component* associated);

/** Shows a "Confirm" box with the buttons "Cancel" and "Yes" and returns at
    once; only "Yes" runs the callback, later, on the message thread. */
void confirm (platform::IPresenter& presenter, juce::String message, std::function<void()> callback,
              juce::Component* associated);
} // namespace gfx
