#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// The kit's two dialog boxes, the one way user-facing messages are shown.
// Both go through one presenter, so that tests can answer them without a
// screen by installing a scripted presenter of their own.
namespace gfx
{
/** One box to show: its icon, title, message, buttons in the order added,
    and the component whose window it belongs to (may be null). */
struct DialogRequest
{
    juce::MessageBoxIconType icon = juce::MessageBoxIconType::InfoIcon;
    juce::String title;
    juce::String message;
    juce::StringArray buttons;
    juce::Component* associated = nullptr;
};

/** Shows the kit's boxes. Message thread only. */
class IDialogPresenter
{
public:
    virtual ~IDialogPresenter() = default;

    /** Shows a box with a single dismiss button and returns once it is gone. */
    virtual void showBlocking (const DialogRequest& request) = 0;

    /** Shows a box and returns at once; later, on the message thread and
        never before this call has returned, calls done with the index of the
        chosen button (or -1 when the box was closed without a choice). */
    virtual void showAsync (const DialogRequest& request, std::function<void (int)> done) = 0;
};

/** Installs the presenter that the boxes go through; null goes back to the
    platform's own boxes. The presenter is not owned. */
void setDialogPresenter (IDialogPresenter* presenter);

/** The presenter in use (the platform's own boxes unless one was set). */
IDialogPresenter& getDialogPresenter();

/** Shows the information box with the message, titled with the application's
    name and version ("Message" when no application object exists), and
    blocks in a modal loop until the user dismisses it. */
void alert (juce::String message, juce::Component* associated);

/** Shows a "Confirm" box with the buttons "Cancel" and "Yes" and returns at
    once; only "Yes" runs the callback, later, on the message thread. */
void confirm (juce::String message, std::function<void()> callback, juce::Component* associated);
} // namespace gfx
