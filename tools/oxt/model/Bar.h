#pragma once

#include "tools/oxt/model/Meter.h"

#include <juce_data_structures/juce_data_structures.h>

namespace oxt
{
/** A BAR of BARLIST: the host's bar number (id), its length and its distance
    from the start of the score (globalPos), in ticks. */
class Bar
{
public:
    explicit Bar (juce::ValueTree node);

    juce::ValueTree getValueTree() const { return tree; }

    /** Whether the property places the bar on the timeline (id, globalPos,
        length), so that every position within it may move. */
    static bool isPlacing (const juce::Identifier& property);
    bool isValid() const { return tree.isValid(); }

    /** -1 when absent. */
    int getId() const;

    /** -1 when absent. */
    int getLength() const;

    /** 0 when absent. */
    int getGlobalPos() const;

    /** The bar number shown to the user. */
    int getExtNumber() const;
    void setExtNumber (int number);

    /** Stores the meter's "n/d" text. */
    void setMeter (int numerator, int denominator);

    /** 0/0 when absent or malformed. */
    Meter getMeter() const;

private:
    juce::ValueTree tree;
};
} // namespace oxt
