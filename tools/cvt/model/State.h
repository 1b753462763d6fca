#pragma once

#include "lang/Limit.h"

#include <juce_data_structures/juce_data_structures.h>

namespace cvt
{
/** The assistant's state tree ("CVT_STATE"): the window's place, the turn
    flags, the chat history and the account status. Copies share the tree.
    Message thread. */
class State
{
public:
    /** The most messages the history keeps; the next one pushes out the oldest. */
    static constexpr lang::Limit<int> maxMessages { "maxChatMessages", 50 };

    /** An empty state tree of its own. */
    State();
    explicit State (juce::ValueTree stateTree) : tree (std::move (stateTree)) {}

    juce::ValueTree getTree() const { return tree; }

    /** The "MESSAGES" child, created when missing. */
    juce::ValueTree getMessagesTree();

    /** Appends a message (dropping the oldest beyond the limit) and answers
        its tree; an empty action list leaves "actions" absent. */
    juce::ValueTree addMessage (const juce::String& role, const juce::String& text, const juce::StringArray& actions = {});

    void clearMessages();

    /** The "ACCOUNT_STATUS" child, created when missing. */
    juce::ValueTree getAccountStatus();

    bool isBusy() const;
    void setBusy (bool busy);
    bool isAwaitingConfirmation() const;
    void setAwaitingConfirmation (bool awaiting);
    bool getChatDevMode() const;

    /** A turn or a proposal cannot survive a restart: both flags false. */
    void resetTransientFlags();

private:
    juce::ValueTree tree;
};

/** A fresh, empty "CVT_STATE" tree. */
juce::ValueTree makeEmptyState();
} // namespace cvt
