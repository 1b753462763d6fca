#pragma once

#include "tools/oxt/model/NamedValues.h"

namespace oxt
{
/** The kind of a track; stored as trackType of TRACK, read without regard to case. */
class TrackType
{
public:
    enum Value
    {
        Notation = 0,
        Audio = 1
    };

    TrackType (Value v = Notation) : value (v) {}
    operator Value() const { return value; }

    /** Any text not in the list gives Notation. */
    static TrackType fromString (const juce::String& text) { return static_cast<Value> (indexOfName (names, text, Notation, true)); }

    /** The value's name; a value outside the list gives "Notation". */
    juce::String toString() const { return nameAtIndex (names, value, Notation); }

private:
    static constexpr const char* names[] = { "Notation", "Audio" };

    Value value;
};
} // namespace oxt
