#pragma once

#include "tools/oxt/model/Poser.h"

#include <juce_data_structures/juce_data_structures.h>

namespace oxt
{
/** The tool's transport: a TRANSPORT tree of its own (not part of the score,
    never saved) that the windows showing the play line listen to. Copies
    share the tree. Message thread only. */
class Transport
{
public:
    Transport();
    explicit Transport (juce::ValueTree node);

    juce::ValueTree getValueTree() const { return tree; }

    /** How long the shown play line trails the host's reports, in
        milliseconds (0 when absent); set from the score's sound set. */
    int getPlayLineDelayMillis() const;
    void setPlayLineDelayMillis (int millis);

    /** Where a play-from starts: the active region's start after each retrieval. */
    Poser getPlayFromPoser() const;
    void setPlayFromPoser (Poser poser);

private:
    juce::ValueTree tree;
};
} // namespace oxt
