/*
 * Gives typed access to the key editor's settings, which live in the tree node and its camera and
 * snap children. The constructor supplies defaults first, so later reads of the tool and snap
 * settings find a value. Setters write straight to the tree without undo.
 */
#include "tools/oxt/model/KeyEditorState.h"

#include "tools/oxt/model/Ids.h"
#include "tools/oxt/model/TreeDefaults.h"

namespace oxt
{
KeyEditorState::KeyEditorState (juce::ValueTree node)
    : tree (std::move (node))
{
    setIfAbsent (tree, ids::openNearMouse, true);
    // The default is written through the enumeration's own text, so getActiveTool is sure to
    // recognise it.
    setIfAbsent (tree, ids::activeTool, KeyEditorActiveTool (KeyEditorActiveTool::Pointer).toString());

    // snap is a handle to the child node, so the defaults set on it land in the tree.
    auto snap = getOrCreateSnapSettings();
    setIfAbsent (snap, ids::enabled, false);
    setIfAbsent (snap, ids::quantizeValue, "Sixteenth");
}

CameraState KeyEditorState::getOrCreateCameraState()
{
    return CameraState (tree.getOrCreateChildWithName (ids::CAMERA_STATE, nullptr));
}

juce::ValueTree KeyEditorState::getOrCreateSnapSettings()
{
    return tree.getOrCreateChildWithName (ids::SNAP_SETTINGS, nullptr);
}

bool KeyEditorState::getOpenNearMouse() const { return static_cast<bool> (tree[ids::openNearMouse]); }
void KeyEditorState::setOpenNearMouse (bool openNearMouse) { tree.setProperty (ids::openNearMouse, openNearMouse, nullptr); }

juce::String KeyEditorState::getWindowState() const { return tree[ids::windowState].toString(); }
void KeyEditorState::setWindowState (const juce::String& state) { tree.setProperty (ids::windowState, state, nullptr); }

float KeyEditorState::getGlobalVerticalZoom() const
{
    const auto zoom = static_cast<float> (tree.getProperty (ids::globalVerticalZoom, 1.0f));
    // A stored 0, or a text that converts to 0, would flatten the view, so it reads as 1. The
    // setter does not check: setting 0 stores 0 but reads back as 1, while a negative zoom passes
    // through.
    return zoom == 0.0f ? 1.0f : zoom;
}

void KeyEditorState::setGlobalVerticalZoom (float zoom) { tree.setProperty (ids::globalVerticalZoom, zoom, nullptr); }

KeyEditorActiveTool KeyEditorState::getActiveTool() const { return KeyEditorActiveTool::fromString (tree[ids::activeTool].toString()); }
void KeyEditorState::setActiveTool (KeyEditorActiveTool tool) { tree.setProperty (ids::activeTool, tool.toString(), nullptr); }
} // namespace oxt
