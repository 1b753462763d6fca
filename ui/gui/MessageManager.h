#pragma once

#include "ui/gui/MessageListener.h"

#include <map>

namespace gui
{
/** A process-wide registry of listeners by key. The application deletes it at
    shutdown; it is never re-created afterwards. */
class MessageManager
{
public:
    MessageManager() = default;
    ~MessageManager();

    JUCE_DECLARE_SINGLETON (MessageManager, true)

private:
    std::map<int, juce::WeakReference<MessageListener>> listeners;

    JUCE_DECLARE_NON_COPYABLE (MessageManager)
};
} // namespace gui
