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

/** Asks the user modally: shows the box, waits for the answer and returns
    the index of the chosen button, or -1 when the box was closed without a
    choice. Kit code below the application is handed one of these, made by
    the application from its presenter, and never holds the presenter.
    Message thread. */
using AskBox = std::function<int (const BoxRequest&)>;

/** Shows a box and returns at once; its answer is not wanted. Message thread. */
using ShowBox = std::function<void (const BoxRequest&)>;
} // namespace platform
