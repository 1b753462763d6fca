/*
 * Turns mouse strokes into velocity edits. strokeDown picks the mode and empties the list of
 * touched notes, updateVelocities then writes to the notes under the pointer on the press and on
 * each drag, and commitEdit sends the gathered notes as one action on release. The notes change at
 * once in their trees, without an undo manager, so the lane shows the stroke before anything is
 * sent.
 */
#include "tools/oxt/roll/VelLaneTool.h"

#include "engine/action/IProductActionSender.h"
#include "platform/KeyModifiers.h"
#include "tools/oxt/actions/ShellActions.h"
#include "tools/oxt/iface/IOxtHostActions.h"
#include "tools/oxt/model/Ids.h"
#include "tools/oxt/roll/VelLane.h"

#include <cmath>

namespace oxt::ve
{
VelLaneTool::VelLaneTool (VelLane& laneToUse, IOxtHostActions& toolsToUse) : lane (laneToUse), tools (toolsToUse) {}

// Another painter may have replaced this one on the canvas, so the slot is emptied only if it
// still holds this tool. The canvas is a raw pointer and must outlive the tool.
VelLaneTool::~VelLaneTool()
{
    if (canvas != nullptr && canvas->getHintsPainter() == this)
        canvas->setHintsPainter (nullptr);
}

// The same object is kept twice: the raw pointer serves the hints painter, while the SafePointer
// used for the cursor turns null when the component is deleted.
void VelLaneTool::connectToCanvas (ToolCanvas& canvasToUse)
{
    canvas = &canvasToUse;
    canvas->setHintsPainter (this);
    canvasComponent = &canvasToUse;
    applyCursor();
}

cursors::Type VelLaneTool::cursorOfMode() const
{
    if (mode == Draw)
        return cursors::Crayon;
    if (mode == Erase)
        return cursors::Eraser;
    return cursors::Normal;
}

void VelLaneTool::applyCursor()
{
    if (canvasComponent != nullptr)
        canvasComponent->setMouseCursor (cursors::get (cursorOfMode()));
}

void VelLaneTool::handleMouseDown (const juce::MouseEvent& e, const void*)
{
    strokeDown (e.position.x, e.position.y, e.mods);
}

void VelLaneTool::handleMouseDrag (const juce::MouseEvent& e)
{
    strokeDrag (e.position.x, e.position.y);
}

void VelLaneTool::handleMouseUp (const juce::MouseEvent&)
{
    strokeUp();
}

void VelLaneTool::onMouseMove (const juce::MouseEvent& e)
{
    hover (e.position.x);
}

void VelLaneTool::strokeDown (float x, float y, const juce::ModifierKeys& mods)
{
    noteVel.clearAffectedNoteStates();
    // Erase is tested first, so Ctrl with the left button erases instead of drawing.
    if (platform::toKitModifiers (mods).control || mods.isRightButtonDown())
        mode = Erase;
    else if (mods.isLeftButtonDown())
        mode = Draw;
    applyCursor();
    updateVelocities (x, y);
}

// Erase survives while the pointer is over empty space and ends when it reaches a stick, where the
// mode becomes Draw.
void VelLaneTool::hover (float x)
{
    if (lane.classifyHit (x).kind == 1)
        mode = Draw;
    else if (mode != Erase)
        mode = None;
    applyCursor();
}

void VelLaneTool::updateVelocities (float x, float y)
{
    const auto value = lane.viewYToVal (static_cast<int> (std::nearbyint (y)));
    // Selection is counted over the whole staff, and both maps use the same tick as key, so each
    // group of hit notes finds the state of its full chord.
    const auto positions = lane.buildPositionSelectionMap();

    for (const auto& [position, notes] : lane.findNotesAtViewX (x))
    {
        const auto state = positions.count (position) > 0 ? positions.at (position) : PositionSelectionState {};
        for (const auto& note : notes)
            if (VelLane::shouldApplyVelocityToNote (Note (note), state))
                updateVelForNote (note, value);
    }
    lane.repaint();
}

void VelLaneTool::updateVelForNote (juce::ValueTree tree, int value)
{
    Note note (tree);
    if (mode == Erase)
    {
        tree.setProperty (ids::soundVel, -1, nullptr);
        tree.setProperty (ids::useSoundVel, false, nullptr);
        lane.hideTag();
    }
    else
    {
        // A written note needs both properties: the lane draws its stick from soundVel only when
        // useSoundVel is true, and a dashed mark otherwise. A phantom note carries the velocity
        // itself.
        if (note.isWritten())
        {
            tree.setProperty (ids::soundVel, value, nullptr);
            tree.setProperty (ids::useSoundVel, true, nullptr);
        }
        else
            note.setVel (value);
        lane.showTag (Poser (note.getBarId(), note.getPos()), value);
    }
    // Comes after the writes, so the note handed over already has its new values.
    noteVel.addAffectedNoteState (tree);
}

// The payload is built from noteVel before it is cleared, and travels as a string in a separate
// action.
void VelLaneTool::commitEdit()
{
    // Sent even when no note was touched: the host leaves the score as it is.
    actions::NoteVel action;
    actions::setArgWithDataStr (action, noteVel.buildVelocityPayload());
    tools.getProductActionSender().sendAction (action, false);
    noteVel.clearAffectedNoteStates();
}
} // namespace oxt::ve
