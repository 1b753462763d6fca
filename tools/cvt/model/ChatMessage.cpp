/*
 * Reads one message's properties from its tree; State::addMessage writes them.
 */
#include "tools/cvt/model/ChatMessage.h"

#include "tools/cvt/model/Ids.h"

namespace cvt
{
juce::String ChatMessage::getRole() const { return tree.getProperty (ids::role).toString(); }
juce::String ChatMessage::getText() const { return tree.getProperty (ids::text).toString(); }

juce::StringArray ChatMessage::getActionList() const
{
    const auto joined = tree.getProperty (ids::actions).toString();
    if (joined.isEmpty())
        return {};
    // Undoes the comma join in State::addMessage, so an id containing a comma would come back as
    // two.
    return juce::StringArray::fromTokens (joined, ",", "");
}
} // namespace cvt
