#pragma once

#include <juce_core/juce_core.h>

namespace zlt
{
/** The direction of the clip the tool holds: read from a MIDI file and
    waiting to be pasted, or fetched from the score. */
struct TransferMode
{
    enum Value : int
    {
        Import = 0,
        Export = 1
    };

    Value value = Export;

    /** "Import" or "Export". */
    juce::String toString() const;

    /** Exactly "Import" gives Import; every other text gives Export. */
    static TransferMode fromString (const juce::String& text);

    bool operator== (const TransferMode&) const = default;
};
} // namespace zlt
