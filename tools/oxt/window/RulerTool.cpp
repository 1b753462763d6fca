/*
 * Turns mouse events on the ruler into transport commands, zoom messages and hit-point edits. A
 * press picks the action from its target and records it either as a gesture or as the held label;
 * drags and the release then act on that record, and the release clears both. Between presses,
 * moves update the play-from preview, the labels' hover state and the cursor. Positions along the
 * axis are Posers, a bar id with a tick offset, and scrubs and the preview share the same beat
 * snapping and score-end test.
 */
#include "tools/oxt/window/RulerTool.h"

#include "tools/oxt/iface/IOxtHostActions.h"
#include "tools/oxt/iface/IOxtScore.h"
#include "tools/oxt/iface/IOxtTransport.h"
#include "tools/oxt/model/Bar.h"
#include "tools/oxt/model/Ids.h"
#include "tools/oxt/transport/ReplyAppliers.h"
#include "tools/oxt/transport/TransportMgr.h"
#include "tools/oxt/window/HitPointActions.h"
#include "tools/oxt/window/Ruler.h"

namespace oxt::ruler
{
namespace
{
    // The host splits an edit record at every ";": a label holding one
    // would make a record it refuses, and its refusal empties the list.
    bool labelFitsARecord (const HitPoint& hitPoint)
    {
        return ! hitPoint.getValueTree()[ids::label].toString().containsChar (';');
    }
} // namespace

RulerTool::RulerTool (Ruler& r, OxtRoles<IOxtScore, IOxtTransport, IOxtHostActions> t)
    : ruler (r), tool (t)
{
}

void RulerTool::connectToCanvas (ToolCanvas& c)
{
    c.setHintsPainter (this);
    canvas = &c;
    refreshCursor();
}

void RulerTool::refreshCursor()
{
    // No event is at hand here, so the pointer and Shift are read from their current state.
    refreshCursorFor (ruler.getMouseXYRelative().y, juce::ModifierKeys::getCurrentModifiers().isShiftDown());
}

void RulerTool::refreshCursorFor (int y, bool shiftHeld)
{
    if (canvas == nullptr)
        return;
    cursorType = (y > Ruler::stripeY && shiftHeld) ? cursors::HitPointer : cursors::Normal;
    canvas->setMouseCursor (cursors::get (cursorType));
}

bool RulerTool::isBeforeScoreEnd (const Poser& poser) const
{
    const auto end = ruler.getLaneScore().getTotalPoser();
    if (end.isClear())
        return false;
    // Bars are compared first, then ticks, which relies on bar ids rising along the score. The end
    // itself is excluded: with an end of bar 8, tick 0, bar 7 at tick 700 passes and bar 8 at tick
    // 0 does not.
    return poser.getBarId() < end.getBarId() || (poser.getBarId() == end.getBarId() && poser.getPos() < end.getPos());
}

Poser RulerTool::snapToBeatStart (const Score& score, const Poser& poser)
{
    const Bar bar (score.getBar (poser.getBarId()));
    auto beat = bar.isValid() ? bar.getMeter().getBeatTicks() : ticksPerQuarter;
    // A beat of 0 would make the remainder below a division by zero.
    if (beat < 1)
        beat = ticksPerQuarter;
    const auto offset = poser.getPos();
    // With a beat of 256 ticks, an offset of 700 leaves a remainder of 188 and snaps down to 512.
    return { poser.getBarId(), offset - offset % beat };
}

std::optional<Poser> RulerTool::gridPoserFromViewX (float x, bool free) const
{
    const auto poser = ruler.viewXtoPoser (x);
    if (! poser || free)
        return poser;
    return snapToBeatStart (ruler.getLaneContext().getScore(), *poser);
}

void RulerTool::handleMouseDown (const juce::MouseEvent& e, const void* target)
{
    // The cast is unchecked: callers must pass a RulerHitTarget, as Ruler::mouseDown does.
    const auto& hit = *static_cast<const RulerHitTarget*> (target);
    switch (hit.kind)
    {
        case RulerHitTarget::PlayFromButton:
            if (auto* mgr = tool.get<IOxtTransport>().getTransportMgr())
            {
                auto& transport = ruler.getTransport();
                if (transport.isPlaying())
                    mgr->sendStop();
                else
                    mgr->sendPlayFrom (transport.getPlayFromPoser());
            }
            break;
        case RulerHitTarget::HitPointLabel:
            // A label press leaves the gesture at None; the held pointer alone tells the drag and
            // the release that a label is involved.
            heldLabel = hit.label;
            if (heldLabel != nullptr)
                heldLabel->setMouseStatus (HitPointLabelElem::Pressed);
            break;
        case RulerHitTarget::UpperStripe:
            gesture = ZoomDrag;
            // Anchor and zoom are captured once at the press, so each drag message is worked out
            // from the start and rounding does not build up.
            anchorViewX = e.position.x;
            anchorDocX = ruler.viewXToDocX (e.position.x);
            startZoom = ruler.getZoomX();
            break;
        default:
            onLowerStripeMouseDown (e);
            break;
    }
}

void RulerTool::onLowerStripeMouseDown (const juce::MouseEvent& e)
{
    if (e.mods.isShiftDown())
    {
        gesture = HitPointPress;
        // Hit points go exactly where the user clicked, past the end too.
        if (const auto poser = ruler.viewXtoPoser (e.position.x))
            ruler.addNewHitPoint (*poser);
        return;
    }
    gesture = ScrubPress;
    // Ctrl turns snapping off. A position at or past the score's end sends no scrub.
    const auto poser = gridPoserFromViewX (e.position.x, e.mods.isCtrlDown());
    if (poser && isBeforeScoreEnd (*poser))
        if (auto* mgr = tool.get<IOxtTransport>().getTransportMgr())
            mgr->scrubPlayLineTo (*poser);
}

void RulerTool::handleMouseDrag (const juce::MouseEvent& e)
{
    if (gesture == ZoomDrag)
    {
        RulerMsg message;
        message.anchorDocX = anchorDocX;
        message.anchorViewX = anchorViewX;
        // 200 pixels of downward drag add one pixel per tick: from 0.5, a drag of 50 down gives
        // 0.75 and one of 50 up gives 0.25.
        message.zoomX = startZoom + static_cast<float> (e.getDistanceFromDragStartY()) / 200.0f;
        message.kind = RulerMsg::Kind::zoom;
        ruler.sendMessage (message);
    }
    else if (heldLabel != nullptr)
    {
        onHitPointLabelMouseDrag (*heldLabel, e);
    }
}

void RulerTool::onHitPointLabelMouseDrag (HitPointLabelElem& label, const juce::MouseEvent& e)
{
    // Only an open label with a hit point can be dragged; any other keeps its Pressed status,
    // which the release relies on to tell a click from a drag.
    if (! label.isOpen() || ! label.getHitPoint())
        return;
    const auto node = label.getHitPoint()->getValueTree();
    // The start is taken from the stored hit point on each drag, which stays unchanged until the
    // release. With a home of 300 and a drag of -40 the label shows at 260.
    const auto home = ruler.poserToViewX (static_cast<int> (node.getProperty (ids::barId, 0)), static_cast<int> (node.getProperty (ids::pos, 0)));
    label.setDragX (home + static_cast<float> (e.getDistanceFromDragStartX()));
    label.setMouseStatus (HitPointLabelElem::Dragging);
    ruler.repaint();
}

void RulerTool::forgetLabel (const HitPointLabelElem& label)
{
    if (heldLabel == &label)
        heldLabel = nullptr;
}

void RulerTool::handleMouseUp (const juce::MouseEvent& e)
{
    if (heldLabel != nullptr)
    {
        auto* label = heldLabel;
        heldLabel = nullptr;
        onHitPointLabelMouseUp (*label);
    }
    gesture = None;
    refreshCursorFor (e.getPosition().y, e.mods.isShiftDown());
}

void RulerTool::onHitPointLabelMouseUp (HitPointLabelElem& label)
{
    // A closed label never starts dragging, so its release counts as a click even if the mouse
    // moved.
    if (! label.isOpen() && label.onClick)
        label.onClick (label);

    if (label.getHitPoint() && label.getMouseStatus() == HitPointLabelElem::Dragging && labelFitsARecord (*label.getHitPoint()))
    {
        // The label's left edge gives the new position, unsnapped; when it maps to no Poser, no
        // edit is sent.
        if (const auto poser = ruler.viewXtoPoser (label.viewBounds().getX()))
        {
            actions::EditHitPoint edit;
            edit.begin();
            edit.updateHitPointPoser (*label.getHitPoint(), *poser);
            // The reply may come after this view has gone: it keeps the tool's roles.
            edit.setOnResponse ([owner = OxtRoles<IOxtScore, IOxtTransport> (tool)] (juce::var reply)
                                { actions::applyTempoActionHitPointsReply (reply, owner); });
            // The response handler is set before the commit, so it is in place whenever the reply
            // comes.
            edit.commit (tool.get<IOxtHostActions>().getProductActionSender());
        }
    }
    // This runs whether or not an edit was sent, so the label does not stay Pressed or Dragging.
    label.setMouseStatus (HitPointLabelElem::Idle);
    ruler.repaint();
}

void RulerTool::updatePlayFromPreview (const juce::MouseEvent& e)
{
    auto& button = ruler.getPlayFromButton();
    // The preview stands for a plain press only: Shift would add a hit point, and Ctrl would scrub
    // without snapping.
    if (e.position.y <= static_cast<float> (Ruler::stripeY) || e.mods.isShiftDown() || e.mods.isCtrlDown())
    {
        button.hidePreview();
        return;
    }
    const auto poser = gridPoserFromViewX (e.position.x, false);
    // The same test as for a scrub, so no preview appears where a press would do nothing.
    if (poser && isBeforeScoreEnd (*poser))
        button.showPreview (*poser);
    else
        button.hidePreview();
}

void RulerTool::onMouseMove (const juce::MouseEvent& e)
{
    updatePlayFromPreview (e);
    for (const auto& label : ruler.getLabels())
        label->setMouseStatus (label->viewBounds().contains (e.position) ? HitPointLabelElem::Hovered : HitPointLabelElem::Idle);
    refreshCursorFor (e.getPosition().y, e.mods.isShiftDown());
}

void RulerTool::onMouseExit (const juce::MouseEvent& e)
{
    ruler.getPlayFromButton().hidePreview();
    for (const auto& label : ruler.getLabels())
        label->setMouseStatus (HitPointLabelElem::Idle);
    refreshCursorFor (e.getPosition().y, e.mods.isShiftDown());
}
} // namespace oxt::ruler
