#pragma once

#include "tools/lv/model/Ids.h"
#include "tools/lv/model/LvPedaling.h"

#include <juce_data_structures/juce_data_structures.h>

namespace lv
{
/** Lyrvane's state tree ("STATE"): the pedaling and the glissando options.
    Copies share the tree; readers apply the defaults, nothing writes them
    in advance. Message thread. */
class LvState
{
public:
    LvState() : tree (ids::STATE) {}
    explicit LvState (juce::ValueTree t) : tree (std::move (t)) {}

    /** All natural when absent. */
    LvPedaling getPedaling() const { return LvPedaling::fromString (tree.getProperty (ids::pedaling).toString()); }
    void setPedaling (const LvPedaling& p) { tree.setProperty (ids::pedaling, p.toString(), nullptr); }

    bool getSpell() const { return tree.getProperty (ids::spell, true); }
    bool getWriteGlissWord() const { return tree.getProperty (ids::writeGlissWord, false); }
    LvBeams getBeams() const { return LvBeams::fromString (tree.getProperty (ids::beams, "Beams4").toString()); }
    bool getSlur() const { return tree.getProperty (ids::slur, true); }
    LvLineType getLineType() const { return LvLineType::fromString (tree.getProperty (ids::lineType, "Straight").toString()); }
    bool getWritePlayback() const { return tree.getProperty (ids::writePlayback, true); }
    bool getNoSpellKeepNoteHead() const { return tree.getProperty (ids::noSpellKeepNoteHead, false); }
    bool getNonWrittenAddBeams() const { return tree.getProperty (ids::nonWrittenAddBeams, true); }

    juce::ValueTree getTree() const { return tree; }

private:
    juce::ValueTree tree;
};
} // namespace lv
