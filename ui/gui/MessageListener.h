#pragma once

#include "ui/gui/Message.h"

namespace gui
{
/** Receives the messages of the senders it is registered with. A sender holds
    it by weak reference, so it may go at any time without unregistering. */
class MessageListener
{
public:
    virtual ~MessageListener() = default;

    /** Called synchronously, on the sender's thread (the message thread). */
    virtual void onMessage (const Message& message) = 0;

private:
    JUCE_DECLARE_WEAK_REFERENCEABLE (MessageListener)
};
} // namespace gui
