/*
 * Maps JUCE's modifiers through platform::toKitModifiers and turns them into track selection and
 * the snap bypass.
 */
#include "tools/oxt/lanes/ModifierRules.h"

#include "platform/KeyModifiers.h"

namespace oxt::lanes
{
void selectFromMouse (SelectionSvc& selection, Track track, const juce::ModifierKeys& mods)
{
    const auto keys = platform::toKitModifiers (mods);

    // Tested first, so Control or a popup click wins over Command and Shift held at the same time.
    if (keys.control || mods.isPopupMenu())
        selection.selectOnly (track);
    else if (keys.command)
        selection.setSelected (track, ! track.isSelected());
    else if (keys.shift)
        selection.addTrack (track);
    else
        selection.selectOnly (track);
}

bool isGridBypassHeld()
{
    return platform::toKitModifiers (juce::ModifierKeys::currentModifiers).control;
}
} // namespace oxt::lanes
