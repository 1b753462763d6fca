#pragma once

#include <juce_core/juce_core.h>

namespace gfx
{
/** Receives messages of type T from the senders it is registered with, which
    hold it by weak reference. */
template <typename T>
class MessageListener
{
public:
    virtual ~MessageListener() = default;

    /** Called synchronously, on the sender's thread (the message thread). */
    virtual void onMessage (const T& message) = 0;

private:
    JUCE_DECLARE_WEAK_REFERENCEABLE (MessageListener)
};
} // namespace gfx
