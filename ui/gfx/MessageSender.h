#pragma once

#include "ui/gfx/MessageListener.h"

#include <vector>

namespace gfx
{
/** Broadcasts messages of type T to its listeners, synchronously and in
    registration order. Listeners are held by weak reference: one that has
    gone is skipped. There is no removal and no duplicate check. Message
    thread only; a listener must not add listeners to the sender that is
    delivering to it. */
template <typename T>
class MessageSender
{
public:
    /** Appends the listener; null appends an entry that every send skips, and
        a second registration delivers each message twice. */
    void addListener (MessageListener<T>* listener) { listeners.emplace_back (listener); }

    /** Delivers the message to every listener still alive, in order. */
    void sendMessage (const T& message)
    {
        // Walk by index over the count taken once: a listener may destroy
        // itself or others during delivery, which only empties their entries.
        const auto count = listeners.size();
        for (size_t i = 0; i < count; ++i)
            if (auto* listener = listeners[i].get())
                listener->onMessage (message);
    }

private:
    std::vector<juce::WeakReference<MessageListener<T>>> listeners;
};
} // namespace gfx
