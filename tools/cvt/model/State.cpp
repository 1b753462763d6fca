/*
 * Keeps the chat history, the account status and a few flags in one ValueTree. Child nodes are
 * created when first asked for, so an empty tree is a valid start.
 */
#include "tools/cvt/model/State.h"

#include "tools/cvt/model/Ids.h"

namespace cvt
{
juce::ValueTree makeEmptyState() { return juce::ValueTree (ids::CVT_STATE); }

juce::ValueTree State::getMessagesTree() { return tree.getOrCreateChildWithName (ids::MESSAGES, nullptr); }

juce::ValueTree State::addMessage (const juce::String& role, const juce::String& text, const juce::StringArray& actions)
{
    auto messages = getMessagesTree();
    // Removes from the front, where the oldest message is, until there is room for one more. A
    // loop also trims a history that is already over the limit; maxMessages must be above zero or
    // it would never end.
    while (messages.getNumChildren() >= maxMessages)
        messages.removeChild (0, nullptr);

    juce::ValueTree message (ids::MESSAGE);
    message.setProperty (ids::role, role, nullptr);
    message.setProperty (ids::text, text, nullptr);
    if (! actions.isEmpty())
        message.setProperty (ids::actions, actions.joinIntoString (","), nullptr);
    // Appended only once filled, so listeners on the tree see a complete message.
    messages.appendChild (message, nullptr);
    return message;
}

State::State() : tree (makeEmptyState()) {}

void State::clearMessages() { getMessagesTree().removeAllChildren (nullptr); }

juce::ValueTree State::getAccountStatus() { return tree.getOrCreateChildWithName (ids::ACCOUNT_STATUS, nullptr); }

bool State::isBusy() const { return tree.getProperty (ids::busy, false); }
void State::setBusy (bool busy) { tree.setProperty (ids::busy, busy, nullptr); }
bool State::isAwaitingConfirmation() const { return tree.getProperty (ids::awaitingConfirmation, false); }
void State::setAwaitingConfirmation (bool awaiting) { tree.setProperty (ids::awaitingConfirmation, awaiting, nullptr); }
bool State::getChatDevMode() const { return tree.getProperty (ids::chatDevMode, false); }

void State::resetTransientFlags()
{
    // Clears only these two flags; chatDevMode and the messages stay.
    setBusy (false);
    setAwaitingConfirmation (false);
}
} // namespace cvt
