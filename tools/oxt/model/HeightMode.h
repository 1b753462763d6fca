#pragma once

#include "tools/oxt/model/NamedValues.h"

namespace oxt
{
/** How a staff's row height is chosen; stored as keyEditorHeightMode of STAFF_META_DATA. */
class HeightMode
{
public:
    enum Value
    {
        AutoFit = 0,
        Fixed = 1
    };

    HeightMode (Value v = AutoFit) : value (v) {}
    operator Value() const { return value; }

    /** Any text not in the list gives AutoFit. */
    static HeightMode fromString (const juce::String& text) { return static_cast<Value> (indexOfName (names, text, AutoFit, false)); }

    /** The value's name; a value outside the list gives "AutoFit". */
    juce::String toString() const { return nameAtIndex (names, value, AutoFit); }

private:
    static constexpr const char* names[] = { "AutoFit", "Fixed" };

    Value value;
};
} // namespace oxt
