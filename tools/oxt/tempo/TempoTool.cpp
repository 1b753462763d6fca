/*
 * Turns mouse events from the lane into three kinds of tempo edit. A press on a mark restores it
 * at once; a press on the canvas opens the erase or the draw edit, drags extend the open one, and
 * release commits it to the host. On release the open edit decides what happens, not the buttons
 * held. Each commit is preceded by setting a handler that applies the host's reply.
 */
#include "tools/oxt/tempo/TempoTool.h"

#include "engine/action/IProductActionSender.h"
#include "tools/oxt/iface/IOxtHostActions.h"
#include "tools/oxt/iface/IOxtScore.h"
#include "tools/oxt/model/Ids.h"
#include "tools/oxt/transport/ReplyAppliers.h"

#include <cmath>

namespace oxt
{
namespace
{
    bool erasesWith (const juce::ModifierKeys& mods) { return mods.isRightButtonDown() || mods.isCtrlDown(); }
} // namespace

TempoTool::TempoTool (TempoLane& laneToUse, TempoRoles toolsToUse, PlayLineSource playLine)
    : lane (laneToUse), tools (toolsToUse),
      chomp (laneToUse.getTempoState().getValueTree(), ids::chompMode, false, [this] (bool) { refreshCursor(); }),
      edit (toolsToUse.get<IOxtScore>().getScore(), toolsToUse, playLine),
      erase (laneToUse.getCurve(), toolsToUse.get<IOxtTransport>(), playLine), restore (playLine)
{
}

void TempoTool::setActiveTool (TempoToolMode newMode)
{
    mode = newMode;
    refreshCursor();
}

void TempoTool::connectToCanvas (ToolCanvas& canvasToUse)
{
    canvasToUse.setHintsPainter (this);
    canvas = &canvasToUse;
    refreshCursor();
}

// Erasing outranks chomp. Until connectToCanvas has set a canvas this does nothing, so that method
// calls it again.
void TempoTool::refreshCursor()
{
    if (canvas == nullptr)
        return;
    if (erasing)
        cursorType = cursors::Eraser;
    else if (chomp)
        cursorType = cursors::Chomp;
    else
        cursorType = cursors::Pencil;
    canvas->setMouseCursor (cursors::get (cursorType));
}

// With Top, 120.3 becomes 120; with Middle it goes to the nearest half, 240.6 to 241 and so 120.5;
// otherwise it stays as read.
float TempoTool::valueAtViewY (int y) const
{
    const auto val = lane.viewYToVal (y);
    switch (lane.getTempoState().getToggleSizePosition())
    {
        case OxtTempoState::Top:
            return std::round (val);
        case OxtTempoState::Middle:
            return std::round (val * 2.0f) / 2.0f;
        default:
            return val;
    }
}

void TempoTool::handleMouseDown (const juce::MouseEvent& e, const void* target)
{
    const auto* hit = static_cast<const TempoLaneHit*> (target);
    if (hit != nullptr && hit->isMark == 1 && hit->mark != nullptr)
        onMarkMouseDown (*hit->mark, e);
    else
        onCanvasMouseDown (e);
}

void TempoTool::handleMouseDrag (const juce::MouseEvent& e) { onCanvasMouseDrag (e); }
void TempoTool::handleMouseUp (const juce::MouseEvent& e) { onCanvasMouseUp (e); }

// Opens and commits within one press, whichever button is down, so the restore does not wait for
// the release.
void TempoTool::onMarkMouseDown (TempoMarkElem& mark, const juce::MouseEvent&)
{
    restore.begin();
    restore.restoreMark (mark.getPoint());
    restore.setOnResponse ([t = tools] (juce::var reply) { actions::applyRestoreMarkReply (reply, t); });
    restore.commit (tools.get<IOxtHostActions>().getProductActionSender());
}

void TempoTool::onCanvasMouseDown (const juce::MouseEvent& e)
{
    // Tested before the left button, so Control with a left press erases.
    if (erasesWith (e.mods))
    {
        erasing = true;
        refreshCursor();
        if (const auto poser = lane.viewXtoPoser (e.position.x))
        {
            erase.begin();
            erase.eraseZoneByExpandingLimit (*poser);
            // The shading is no part of the model, so the lane's tree listeners do not repaint for
            // it.
            lane.repaint();
        }
        return;
    }
    if (e.mods.isLeftButtonDown())
        beginDraw (e);
}

void TempoTool::beginDraw (const juce::MouseEvent& e)
{
    edit.begin();
    drawStep (e);
}

void TempoTool::drawStep (const juce::MouseEvent& e)
{
    // Where the lane gives no poser for this x, the step is skipped and the edit stays open for
    // the next drag.
    if (const auto poser = lane.viewXtoPoser (e.position.x))
        edit.insertOrUpdateNode (poser->getBarId(), poser->getPos(), valueAtViewY ((int) std::lround (e.position.y)));
}

void TempoTool::onCanvasMouseDrag (const juce::MouseEvent& e)
{
    // Pressing Control during a drawing drag changes nothing: erase is not open, so drawing goes
    // on.
    if ((erasing || erasesWith (e.mods)) && erase.isOpen())
    {
        if (const auto poser = lane.viewXtoPoser (e.position.x))
            erase.eraseZoneByExpandingLimit (*poser);
        lane.repaint();
        return;
    }
    if (edit.isOpen())
        drawStep (e);
}

void TempoTool::onCanvasMouseUp (const juce::MouseEvent&)
{
    if (erase.isOpen())
    {
        commitErase();
        erasing = false;
        refreshCursor();
        return;
    }
    if (edit.isOpen())
        commitDraw();
}

void TempoTool::commitErase()
{
    // The handler is set before commit, so it is in place by the time a reply can come.
    erase.setOnResponse ([t = tools] (juce::var reply) { actions::applyTempoActionHitPointsReply (reply, t); });
    erase.commit (tools.get<IOxtHostActions>().getProductActionSender());
    lane.repaint();
}

void TempoTool::commitDraw()
{
    edit.setOnResponse ([t = tools] (juce::var reply) { actions::applyTempoActionHitPointsReply (reply, t); });
    edit.commit (tools.get<IOxtHostActions>().getProductActionSender());
}

void TempoTool::paintHints (ToolCanvas&, juce::Graphics& g)
{
    if (! erase.isOpen() || erase.getZoneFrom().isClear() || erase.getZoneTo().isClear())
        return;
    // Whole pixels give the shaded zone sharp edges.
    const auto x0 = std::round (lane.poserToViewX (erase.getZoneFrom()));
    const auto x1 = std::round (lane.poserToViewX (erase.getZoneTo()));
    g.setColour (juce::Colour (0x33000000));
    g.fillRect (juce::Rectangle<float> (x0, 0.0f, x1 - x0, (float) lane.getHeight()));
}
} // namespace oxt
