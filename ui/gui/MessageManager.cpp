/*
 * Defines the singleton's storage; the destructor clears it, leaving no stale pointer.
 */
#include "ui/gui/MessageManager.h"

namespace gui
{
JUCE_IMPLEMENT_SINGLETON (MessageManager)

MessageManager::~MessageManager()
{
    clearSingletonInstance();
}
} // namespace gui
