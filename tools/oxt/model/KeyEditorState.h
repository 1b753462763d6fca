#pragma once

#include "tools/oxt/model/CameraState.h"
#include "tools/oxt/model/KeyEditorActiveTool.h"

namespace oxt
{
/** KEY_EDITOR_STATE, under the score's SCORE_META_DATA: the key editor's view
    of one score, stored in the host score with the score metadata.
    Building the wrapper fills what is missing: openNearMouse true, activeTool
    "Pointer", and a SNAP_SETTINGS child with enabled false and quantizeValue
    "Sixteenth". Present values are never changed. */
class KeyEditorState
{
public:
    explicit KeyEditorState (juce::ValueTree node);

    juce::ValueTree getValueTree() const { return tree; }

    /** The CAMERA_STATE child, appended when missing. */
    CameraState getOrCreateCameraState();

    /** The SNAP_SETTINGS child, appended when missing. */
    juce::ValueTree getOrCreateSnapSettings();

    /** Stored with the score metadata; no window behaviour depends on it. */
    bool getOpenNearMouse() const;
    void setOpenNearMouse (bool openNearMouse);

    /** The key editor window's placement, as the window toolkit writes it. */
    juce::String getWindowState() const;
    void setWindowState (const juce::String& state);

    /** The vertical zoom factor of every piano roll; 1 when absent or 0. */
    float getGlobalVerticalZoom() const;
    void setGlobalVerticalZoom (float zoom);

    /** The key editor's mouse tool; any other text reads as Pointer. */
    KeyEditorActiveTool getActiveTool() const;
    void setActiveTool (KeyEditorActiveTool tool);

private:
    juce::ValueTree tree;
};
} // namespace oxt
