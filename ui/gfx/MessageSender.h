#pragma once

#include "ui/gfx/MessageListener.h"

#include <vector>

namespace gfx
{
/** Broadcasts messages of type T to its listeners, synchronously and in
    registration order, skipping those that have gone. No removal, no
    duplicate check. Message thread only. */
template <typename T>
class MessageSender
{
public:
    /** Appends the listener; null appends an entry that every send skips. */
    void addListener (MessageListener<T>* listener) { listeners.emplace_back (listener); }

    /** Delivers the message to every listener still alive, in order. */
    void sendMessage (const T& message)
    {
        const auto count = listeners.size();
        for (size_t i = 0; i < count; ++i)
            if (auto* listener = listeners[i].get())
                listener->onMessage (message);
    }

private:
    std::vector<juce::WeakReference<MessageListener<T>>> listeners;
};
} // namespace gfx
