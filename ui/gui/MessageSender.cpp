#include "ui/gui/MessageSender.h"

namespace gui
{
void MessageSender::addListener (MessageListener* listener)
{
    listeners.emplace_back (listener);
}

void MessageSender::sendMessage (const Message& message)
{
    // Walk by index over the count taken once: a listener may destroy itself
    // or others during delivery, which only empties their entries.
    const auto count = listeners.size();
    for (size_t i = 0; i < count; ++i)
        if (auto* listener = listeners[i].get())
            listener->onMessage (message);
}
} // namespace gui
