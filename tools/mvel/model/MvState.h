#pragma once

#include "tools/mvel/model/Ids.h"
#include "tools/mvel/model/Key.h"

#include <juce_data_structures/juce_data_structures.h>

namespace mvel
{
/** Morvel's state tree ("STATE"), shared by the tool, its window and every
    widget, which listen to it. Copies share the tree. Message thread. */
class MvState
{
public:
    enum class TransposingMode : int
    {
        Key = 0,
        Interval = 1
    };

    MvState() : tree (mv::IDs::STATE) {}
    explicit MvState (juce::ValueTree t) : tree (std::move (t)) {}

    /** Key unless the property reads "Interval". */
    TransposingMode getTransposingMode() const;
    void setTransposingMode (TransposingMode mode);

    /** Major unless the property reads "Minor". */
    mv::Key::Type getKnobKeyType() const;
    void setKnobKeyType (mv::Key::Type type);

    bool getFlag (const juce::Identifier& id) const { return tree.hasProperty (id) && static_cast<bool> (tree[id]); }

    /** Takes the key of the passage from the open payload: source key, knob
        key type and destination key all become it, and the interval is
        cleared. The payload's fields are read without checks. */
    void takeOpenPayload (const juce::var& payload);

    /** Takes the source key that "Apply" reports back; a reply that is not
        an object (no passage selected) changes nothing. */
    void takeApplyReply (const juce::var& reply);

    juce::ValueTree getTree() const { return tree; }

private:
    juce::ValueTree tree;
};

/** The key of the host's payload: srcKeyName (its first two characters
    count) and srcKeyIsMajor (true or a non-zero number for major). */
mv::Key keyOfPayload (const juce::var& payload);
} // namespace mvel
