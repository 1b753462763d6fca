#pragma once

#include "tools/oxt/model/NamedValues.h"

namespace oxt
{
/** The key editor's mouse tool; stored as activeTool of KEY_EDITOR_STATE. */
class KeyEditorActiveTool
{
public:
    enum Value
    {
        Pointer = 0,
        Phantom = 1,
        Scissors = 2
    };

    KeyEditorActiveTool (Value v = Pointer) : value (v) {}
    operator Value() const { return value; }

    /** Any text not in the list gives Pointer. */
    static KeyEditorActiveTool fromString (const juce::String& text) { return static_cast<Value> (indexOfName (names, text, Pointer, false)); }

    /** The value's name; a value outside the list gives "Pointer". */
    juce::String toString() const { return nameAtIndex (names, value, Pointer); }

private:
    static constexpr const char* names[] = { "Pointer", "Phantom", "Scissors" };

    Value value;
};
} // namespace oxt
