#pragma once

#include "tools/oxt/model/NamedValues.h"

namespace oxt
{
/** Which lane a staff shows under its piano roll; stored as showLane of STAFF_META_DATA. */
class LaneType
{
public:
    enum Value
    {
        None = 0,
        Velocity = 1,
        Automation = 2
    };

    LaneType (Value v = None) : value (v) {}
    operator Value() const { return value; }

    /** Any text not in the list gives None. */
    static LaneType fromString (const juce::String& text) { return static_cast<Value> (indexOfName (names, text, None, false)); }

    /** The value's name; a value outside the list gives "None". */
    juce::String toString() const { return nameAtIndex (names, value, None); }

private:
    static constexpr const char* names[] = { "None", "Velocity", "Automation" };

    Value value;
};
} // namespace oxt
