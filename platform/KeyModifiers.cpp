/*
 * Maps JUCE's modifier state to KitModifiers.
 */
#include "platform/KeyModifiers.h"

namespace platform
{
KitModifiers toKitModifiers (const juce::ModifierKeys& mods)
{
    KitModifiers k;
    k.shift = mods.isShiftDown();

    const bool ctrl = mods.isCtrlDown();
    const bool alt = mods.isAltDown();

    // Tested first, so that Ctrl with Alt gives control alone, without command or option.
    if (ctrl && alt)
        k.control = true;
    else
    {
        k.command = ctrl;
        k.option = alt;
    }
    return k;
}
} // namespace platform
