#pragma once

#include "tools/oxt/model/NamedValues.h"

namespace oxt
{
/** Whether a media file can be read; stored as status of MEDIA_ITEM. */
class MediaStatus
{
public:
    enum Value
    {
        Ok = 0,
        Missing = 1,
        Unsupported = 2
    };

    MediaStatus (Value v = Missing) : value (v) {}
    operator Value() const { return value; }

    /** Any text not in the list gives Missing. */
    static MediaStatus fromString (const juce::String& text) { return static_cast<Value> (indexOfName (names, text, Missing, false)); }

    /** The value's name; a value outside the list gives "Missing". */
    juce::String toString() const { return nameAtIndex (names, value, Missing); }

private:
    static constexpr const char* names[] = { "Ok", "Missing", "Unsupported" };

    Value value;
};
} // namespace oxt
