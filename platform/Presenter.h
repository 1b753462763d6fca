#pragma once

#include <juce_core/juce_core.h>

#include <functional>

namespace juce
{
class Component;
}

namespace platform
{
/** The picture a box shows beside its message. */
enum class BoxIcon
{
    info,
    warning,
    question
};

/** One box to show: its icon, title, message, buttons in the order added,
    and the component whose window it belongs to (may be null). */
struct BoxRequest
{
    BoxIcon icon = BoxIcon::info;
    juce::String title;
    juce::String message;
    juce::StringArray buttons;
    juce::Component* associated = nullptr;
};

/** How the kit puts alerts and questions in front of the user. The kit
    hands one presenter down to everything that may need the user (the host
    link, each tool, the installers); the application shows the kit's own
    boxes, tests answer from a script. Message thread only. */
class IPresenter
{
public:
    virtual ~IPresenter() = default;

    /** Shows a box and returns once the user has dismissed it. */
    virtual void showBlocking (const BoxRequest& request) = 0;

    /** Shows a box and returns at once; later, on the message thread and
        never before this call has returned, calls done (may be empty) with
        the index of the chosen button, or -1 when the box was closed
        without a choice. */
    virtual void showAsync (const BoxRequest& request, std::function<void (int)> done) = 0;

    /** Asks modally: shows the box and waits in a nested message loop for
        the answer; the index of the chosen button, or -1. */
    virtual int ask (const BoxRequest& request);

    /** The standard information box: the message under the application's
        name and version ("Message" without an application object), with
        one "OK" button; returns once dismissed. */
    void alert (const juce::String& message, juce::Component* associated = nullptr);

    /** A warning box under the same title with one "OK" button, shown
        asynchronously: how the user learns of a problem that was got past. */
    void warn (const juce::String& message);
};

/** The title of the standard information box: the running application's
    name and version, or "Message". */
juce::String alertTitle();
} // namespace platform
