/*
 * Drives an action from begin to commit, which sends its type and data as one line.
 */
#include "engine/comm/Action.h"

#include "engine/comm/Comm.h"

juce::var Action::buildWebSocketArg()
{
    auto* object = new juce::DynamicObject();
    object->setProperty ("dataStr", getDataString());
    return juce::var (object);
}

void Action::begin()
{
    openMarker = 1;
    rolledBack = false;
    onBegin();
}

void Action::commit (comm::Comm& comm)
{
    // This hook runs before the check so that it can still cancel the send; onAfterCommit is then
    // skipped too.
    onBeforeCommit();
    if (rolledBack)
        return;

    comm.sendMessage (toMessageString());
    openMarker = 0;
    onAfterCommit();
}

juce::String Action::toMessageString()
{
    return getType() + "|" + getDataString();
}

ActionStoreScoreState::ActionStoreScoreState (juce::String name, juce::ValueTree state)
    : sectionName (std::move (name))
{
    // An invalid tree gives no XML, and xmlText stays empty.
    if (auto xml = state.createXml())
        xmlText = xml->toString (juce::XmlElement::TextFormat().singleLine());
}
