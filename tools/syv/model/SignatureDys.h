#pragma once

#include "lang/Limit.h"

#include <juce_core/juce_core.h>

#include <array>

namespace syv
{
/** The vertical offsets of a signature's accidentals from the staff's
    middle line, in 1/32 of a staff space, upward positive (one diatonic
    step is 16); the n-th belongs to the n-th slot. At most 16: anything
    beyond is dropped on every path. */
class SignatureDys
{
public:
    static constexpr lang::Limit<int> maxCount { "maxSignatureDys", 16 };

    /** Decimals joined by "," without spaces; no entries is the empty text. */
    juce::String toString() const;

    /** dys = "" | dy { "," dy }, trimmed; each dy trimmed and read as a
        leading signed integer (no digits read 0); the first 16 kept. */
    static SignatureDys fromString (juce::StringRef text);

    juce::Array<int> toArray() const;
    void setFromArray (const juce::Array<int>& values);

    int size() const { return count; }
    int operator[] (int i) const { return values[(size_t) i]; }
    /** Appends when there is room; answers whether it did. */
    bool add (int dy);

private:
    std::array<int, maxCount> values {};
    int count = 0;
};
} // namespace syv
