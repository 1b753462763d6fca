#pragma once

#include "tools/oxt/model/Poser.h"

namespace oxt
{
/** Two Posers, from and to. A default Region holds two set Posers at 0, 0. */
class Region
{
public:
    Region();
    Region (Poser from, Poser to);

    Poser from;
    Poser to;

    /** from's text, "|", to's text. */
    juce::String toString() const;

    /** text := poser "|" poser. A missing part reads as a clear Poser; parts
        after the second are ignored. */
    static Region fromString (juce::StringRef text);
};
} // namespace oxt
