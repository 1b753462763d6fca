#pragma once

#include "tools/oxt/model/QuantizeValue.h"

#include <juce_data_structures/juce_data_structures.h>

namespace oxt
{
/** A view of a SNAP_SETTINGS node, shared with whoever owns it: `enabled`
    (absent counts as on) and `quantizeValue` (a QuantizeValue text; absent
    gives Sixteenth). Message thread only. */
class SnapSettings
{
public:
    explicit SnapSettings (juce::ValueTree node);

    juce::ValueTree getValueTree() const { return tree; }

    /** Whether the property is one of the node's two settings. */
    static bool isSetting (const juce::Identifier& property);

    /** Absent counts as enabled. */
    bool isEnabled() const;
    void setEnabled (bool enabled);

    /** The grid; absent or unknown texts give Sixteenth. */
    QuantizeValue getQuantizeValue() const;
    void setQuantizeValue (const QuantizeValue& value);

    /** The grid step in ticks, 0 when snapping is off. */
    int toSnapTicks() const;

    /** A position snapped down to the grid (toward zero for negative ticks);
        unchanged without a grid or while the kit's Control key is held. */
    int snapToFloor (int ticks) const;

    /** As snapToFloor, but a snapped length is at least one grid step. */
    int snapDurationToFloor (int ticks) const;

    /** Answers whether the user holds the kit's Control key, which lets
        things off the grid for a moment. */
    using GridBypassQuery = bool (*)();

    /** The model reads no keyboard: the tool installs the query that does
        (nullptr for none; until then the grid always applies). Message
        thread only. */
    static void setGridBypassQuery (GridBypassQuery query);

private:
    int activeGridTicks() const;

    juce::ValueTree tree;
};
} // namespace oxt
