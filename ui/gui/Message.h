#pragma once

#include <juce_core/juce_core.h>

namespace gui
{
/** A notice passed between components that do not own each other. Tools
    derive their own messages from it and add fields. */
class Message
{
public:
    Message() = default;
    // Virtual so that a tool's message deleted through this base is
    // destroyed whole.
    virtual ~Message() = default;
    Message (const Message&) = default;
    Message& operator= (const Message&) = default;

    /** A copy of the message's text. */
    virtual juce::String getString() const { return text; }

    int kind = 0;
    juce::String text;
};
} // namespace gui
