#pragma once

#include "platform/BoxRequest.h"

#include <juce_core/juce_core.h>

#include <functional>

namespace platform
{
/** How the kit puts alerts and questions in front of the user. The
    application holds the one presenter and hands it to each tool; the kit
    below the application (the host link, the installers, the crash
    handler) is handed callbacks made from it instead. The application
    shows the kit's own boxes, tests answer from a script. Message thread
    only. */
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

    /** Asks modally: shows the box and returns once the user has answered,
        with the index of the chosen button (as showAsync hands it), or -1
        when the box was closed without a choice or the kit is quitting. */
    virtual int ask (const BoxRequest& request) = 0;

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
