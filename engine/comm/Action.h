#pragma once

#include <juce_data_structures/juce_data_structures.h>

namespace comm
{
class Comm;
}

/** A message for the host mailbox: a typed line that the engine plug-in
    reads from the guest outbox. Built, begun and committed once, on the
    stack of the code that uses it. */
class Action
{
public:
    /** The message type: the engine plug-in's name, "." and its method. */
    virtual juce::String getType() = 0;

    virtual void onBegin() {}
    virtual void onBeforeCommit() {}
    virtual void onAfterCommit() {}
    virtual void onRollBack() {}

    /** An object with "dataStr" holding the data string. */
    virtual juce::var buildWebSocketArg();

    /** The message payload. */
    virtual juce::String getDataString() = 0;

    virtual void postCommit() {}
    virtual void __execute() {}

    /** Opens the action: marker 1, rolled-back flag cleared, then onBegin(). */
    void begin();

    /** Sends the message line through the mailbox unless a hook rolled the
        action back. */
    void commit (comm::Comm& comm);

    /** The type, "|" and the data string. */
    juce::String toMessageString();

    void setRolledBack (bool b) { rolledBack = b; }
    bool isOpen() const { return openMarker != 0; }

protected:
    ~Action() = default;

private:
    int openMarker = 0;
    bool rolledBack = false;
};

/** Stores a tool's per-score state inside the score, under a section name. */
class ActionStoreScoreState final : public Action
{
public:
    /** Renders the tree once, as one line of XML with its declaration. */
    ActionStoreScoreState (juce::String sectionName, juce::ValueTree state);
    ~ActionStoreScoreState() = default;

    juce::String getType() override { return "KWE.StoreScoreState"; }

    /** The section name, "|" and the XML text. */
    juce::String getDataString() override { return sectionName + "|" + xmlText; }

private:
    juce::String sectionName;
    juce::String xmlText;
};
