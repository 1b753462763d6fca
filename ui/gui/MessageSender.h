#pragma once

#include "ui/gui/MessageListener.h"

#include <vector>

namespace gui
{
/** Broadcasts messages to its listeners, synchronously and in registration
    order. Listeners are held by weak reference: one that has gone is skipped.
    There is no removal and no duplicate check. Message thread only; a
    listener must not add listeners to the sender that is delivering to it. */
class MessageSender
{
public:
    /** Appends the listener; null appends an entry that every send skips, and
        a second registration delivers each message twice. */
    void addListener (MessageListener* listener);

    /** Delivers the message to every listener still alive, in order. */
    void sendMessage (const Message& message);

private:
    std::vector<juce::WeakReference<MessageListener>> listeners;
};
} // namespace gui
