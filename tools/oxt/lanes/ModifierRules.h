#pragma once

#include "tools/oxt/model/SelectionSvc.h"

#include <juce_gui_basics/juce_gui_basics.h>

// How the kit's modifier keys steer the lanes and their tools.
namespace oxt::lanes
{
/** A click on a track (its header or one of its lanes), by the kit's
    modifier keys: Control or the right button selects only this track;
    Command toggles it; Shift adds it; a plain click selects only this track.
    Message thread only. */
void selectFromMouse (SelectionSvc& selection, Track track, const juce::ModifierKeys& mods);

/** Whether the kit's Control key is held at this moment, which lets edits
    off the snap grid: the query that the tool gives SnapSettings. */
bool isGridBypassHeld();
} // namespace oxt::lanes
