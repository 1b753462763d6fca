#pragma once

#include <juce_data_structures/juce_data_structures.h>

namespace cvt
{
/** One message of the chat history ("MESSAGE"). Copies share the tree. */
class ChatMessage
{
public:
    explicit ChatMessage (juce::ValueTree messageTree) : tree (std::move (messageTree)) {}

    juce::ValueTree getTree() const { return tree; }

    /** "info" is the caller's choice for a missing role; this answers it as stored. */
    juce::String getRole() const;
    juce::String getText() const;

    /** The action ids, split at commas; empty when absent or empty. */
    juce::StringArray getActionList() const;

private:
    juce::ValueTree tree;
};
} // namespace cvt
