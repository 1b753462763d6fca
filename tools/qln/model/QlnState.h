#pragma once

#include "tools/qln/model/Ids.h"
#include "tools/qln/model/QlnFingering.h"

#include <juce_data_structures/juce_data_structures.h>

namespace qln
{
/** Quellan's QLN_STATE tree: the fingering being built, the flute type and
    the transpose options (the window's placement lives in it too). Copies
    share the tree; readers apply the defaults, nothing writes them in
    advance. Message thread. */
class QlnState
{
public:
    QlnState() : tree (ids::QLN_STATE) {}
    explicit QlnState (juce::ValueTree t) : tree (std::move (t)) {}

    /** All holes open when absent. */
    QlnFingering getFingering() const { return QlnFingering::fromString (tree.getProperty (ids::fingering).toString()); }
    void setFingering (const QlnFingering& f) { tree.setProperty (ids::fingering, f.toString(), nullptr); }

    QlnFluteType getFluteType() const { return QlnFluteType::fromString (tree.getProperty (ids::fluteType).toString()); }
    void setFluteType (QlnFluteType t) { tree.setProperty (ids::fluteType, t.toString(), nullptr); }

    /** The stored text; the flute key reads an empty one as "F#". */
    juce::String getTransposeFluteKey() const { return tree.getProperty (ids::transposeFluteKey).toString(); }
    void setTransposeFluteKey (const juce::String& key) { tree.setProperty (ids::transposeFluteKey, key, nullptr); }

    bool getTransposeIntoNewPart() const { return tree.getProperty (ids::transposeIntoNewPart, false); }
    void setTransposeIntoNewPart (bool b) { tree.setProperty (ids::transposeIntoNewPart, b, nullptr); }

    NewPartPlace getTransposeNewPartPlace() const { return NewPartPlace::fromString (tree.getProperty (ids::transposeNewPartPlace).toString()); }
    NewPartSize getTransposeNewPartSize() const { return NewPartSize::fromString (tree.getProperty (ids::transposeNewPartSize).toString()); }

    TransposeDirection getTransposeDirection() const { return TransposeDirection::fromString (tree.getProperty (ids::transposeDirection).toString()); }
    void setTransposeDirection (TransposeDirection d) { tree.setProperty (ids::transposeDirection, d.toString(), nullptr); }

    juce::ValueTree getTree() const { return tree; }

private:
    juce::ValueTree tree;
};
} // namespace qln
