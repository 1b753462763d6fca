#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace platform
{
/** The kit's four modifier keys. Logic is written against these, never
    against the raw bits of the windowing system. */
struct KitModifiers
{
    bool shift = false;
    bool command = false;
    bool option = false;
    bool control = false;

    bool operator== (const KitModifiers&) const = default;
};

/** Turns JUCE's modifiers into the kit's: on this platform Ctrl is Command,
    Alt is Option, and Ctrl with Alt together is Control. */
KitModifiers toKitModifiers (const juce::ModifierKeys& mods);
} // namespace platform
