/*
 * Turns mouse gestures on one automation lane into curve changes and sends each finished gesture
 * to the host. A press picks the path, erasing, drawing or opening the node panel, and drags
 * follow it by testing which builder is active. Nodes are changed in the lane's curve while the
 * mouse moves, and the builders only gather the affected range. The release builds the payload
 * from that range and then resets the state. An edit through the node panel uses the same current
 * edit and the same send step.
 */
#include "tools/oxt/automation/AuLaneTool.h"

#include "engine/action/IProductActionSender.h"
#include "platform/KeyModifiers.h"
#include "tools/oxt/actions/ShellActions.h"
#include "tools/oxt/automation/AuLane.h"
#include "tools/oxt/iface/IOxtHostActions.h"
#include "tools/oxt/model/Ids.h"

#include <cmath>

namespace oxt::au
{
namespace
{
    // The tool's own grid: it follows neither the editor's snap controls nor
    // any saved state.
    juce::ValueTree ownSnapSettings()
    {
        juce::ValueTree tree (ids::SNAP_SETTINGS);
        tree.setProperty (ids::enabled, true, nullptr);
        tree.setProperty (ids::quantizeValue, "Sixteenth", nullptr);
        return tree;
    }

    bool isEraseModifier (const juce::MouseEvent& e)
    {
        return platform::toKitModifiers (e.mods).control || e.mods.isRightButtonDown();
    }
} // namespace

AuLaneTool::AuLaneTool (AuLane& l, IOxtHostActions& t) : lane (l), tools (t), eraseBuilder (l.getStaff()), snap (ownSnapSettings()) {}

AuLaneTool::~AuLaneTool()
{
    // The hints painter is taken back only if it is still this tool, so a painter set later by
    // someone else stays. The canvas is dereferenced here and so must outlive the tool.
    if (canvas != nullptr && canvas->getHintsPainter() == this)
        canvas->setHintsPainter (nullptr);
}

void AuLaneTool::connectToCanvas (ToolCanvas& c)
{
    canvas = &c;
    canvas->setHintsPainter (this);
    applyCursor();
}

cursors::Type AuLaneTool::getCursorType() const
{
    // Erasing wins over hovering, so the eraser stays even when the pointer is over the tag.
    if (mode == 1 || eraseModifier)
        return cursors::Eraser;
    if (lane.getTag().isHover())
        return cursors::PointingHand;
    return cursors::Pencil;
}

void AuLaneTool::applyCursor()
{
    if (canvas != nullptr)
        canvas->setMouseCursor (cursors::get (getCursorType()));
}

void AuLaneTool::onMouseMove (const juce::MouseEvent& e)
{
    // With the panel open the tag must stay on its node, because the submit handlers ask the lane
    // for the tagged node.
    if (lane.isNodePanelVisible())
        return;
    lane.findAndShowNearestTag (e.position.x, e.position.y);
    auto& tag = lane.getTag();
    // Tested after the tag has been moved to the nearest node, so hover reflects its new bounds
    // and not the previous ones.
    tag.setHover (tag.isVisible() && tag.viewBounds().contains (e.position));
    applyCursor();
}

actions::EditCurve& AuLaneTool::ensureEdit()
{
    // Created on first use and kept until it is sent, so the steps of one gesture widen the same
    // range.
    if (! currentEdit)
        currentEdit.emplace (lane.getStaff(), lane.getControlNum());
    return *currentEdit;
}

void AuLaneTool::handleMouseDown (const juce::MouseEvent& e, const void* target)
{
    // The cast is unchecked: the caller must pass an AuLane::Hit or null.
    if (const auto* hit = static_cast<const AuLane::Hit*> (target); hit != nullptr && hit->kind == 1)
    {
        lastInsert.clear();
        lane.showNodePanel();
        return;
    }

    if (isEraseModifier (e))
    {
        eraseModifier = true;
        // Control or the right button switches to erase mode for this gesture only; the release
        // sets the mode back to 0.
        mode = 1;
        lane.getTag().setVisible (false);
        eraseBuilder.clearEraseZone();
        applyCursor();
        beginErase (e);
    }
    else if (mode == 1)
        beginErase (e);
    else if (e.mods.isLeftButtonDown())
    {
        auto& edit = ensureEdit();
        edit.active = 1;
        // An edit may already exist from a panel pre-submit, so the stroke begins with an empty
        // range.
        edit.clearAffectedRange();
        insertOrUpdate (e);
    }
}

void AuLaneTool::beginErase (const juce::MouseEvent& e)
{
    eraseBuilder.active = 1;
    eraseBuilder.setControlNum (lane.getControlNum());
    eraseTrail.clear();
    erase (e);
}

void AuLaneTool::handleMouseDrag (const juce::MouseEvent& e)
{
    // The path is fixed at the press. Control pressed in the middle of a drawing stroke does not
    // start erasing, as the erase builder is inactive; it only takes the nodes off the grid.
    if ((mode == 1 || eraseModifier || isEraseModifier (e)) && eraseBuilder.active == 1)
        erase (e);
    else if (currentEdit && currentEdit->active == 1)
        insertOrUpdate (e);
}

void AuLaneTool::handleMouseUp (const juce::MouseEvent&)
{
    if (eraseBuilder.active == 1)
    {
        commitErase();
        eraseModifier = false;
        mode = 0;
        applyCursor();
    }
    else if (currentEdit && currentEdit->active == 1)
        sendEditCurveMessage();
}

void AuLaneTool::insertOrUpdate (const juce::MouseEvent& e)
{
    const auto value = lane.viewYToVal (static_cast<int> (std::nearbyint (e.position.y)));
    auto p = lane.viewXtoPoser (e.position.x);
    // Positions outside the bars add nothing, and the last insert stays as it was.
    if (! p || p->getBarId() < 0)
        return;

    auto type = Node::Ramp;
    if (e.mods.isShiftDown())
        type = Node::Jump;
    else if (! platform::toKitModifiers (e.mods).control)
        p->set (p->getBarId(), snap.snapToFloor (p->getPos()));
    // Comes after snapping, since the node is stored at the position this call leaves.
    lane.constrainPoserToScore (*p);

    const auto node = lane.getCurve().addOrUpdateNode (p->getBarId(), p->getPos(), value, type);
    // A fast drag can jump over older nodes, so the span since the last insert is cleaned, with
    // the earlier position passed first whichever way the mouse moves. At an unchanged position,
    // as when dragging vertically within one sixteenth, there is no span to clean.
    if (! lastInsert.isClear() && ! (lastInsert == *p))
    {
        if (lastInsert < *p)
            lane.cleanNodesExcl (lastInsert, *p);
        else
            lane.cleanNodesExcl (*p, lastInsert);
    }
    lastInsert = *p;
    ensureEdit().expandAffectedRange (*p);
    lane.showTag (node);
    lane.repaint();
}

void AuLaneTool::erase (const juce::MouseEvent& e)
{
    const auto p = lane.viewXtoPoser (e.position.x);
    if (! p)
        return;
    eraseBuilder.expandEraseZone (*p);
    // The whole zone so far is searched again, so nodes between two distant mouse events are
    // removed too.
    for (const auto& node : lane.getCurve().findNodesIncl (eraseBuilder.getFrom(), eraseBuilder.getTo()))
        lane.getCurve().removeNode (node);
    eraseTrail.push_back (e.position.toInt());
    lane.repaint();
}

void AuLaneTool::commitErase()
{
    // Sent even when nothing was removed: the host then changes nothing.
    auto action = actions::eraseCurveSend();
    // The payload reads the zone, so it must be built before the zone is cleared below.
    actions::setArgWithDataStr (action, eraseBuilder.buildErasePayload());
    tools.getProductActionSender().sendAction (action, false);
    eraseBuilder.active = 0;
    eraseBuilder.clearEraseZone();
    eraseTrail.clear();
    lane.repaint();
}

void AuLaneTool::sendEditCurveMessage()
{
    if (! currentEdit)
        return;
    auto action = actions::editCurveSend();
    actions::setArgWithDataStr (action, currentEdit->buildCurveEditPayload());
    tools.getProductActionSender().sendAction (action, false);
    currentEdit.reset();
    // Without this the next stroke would clean the nodes between its first point and the end of
    // this one.
    lastInsert.clear();
    lane.removeNodePanel();
}

void AuLaneTool::onNodePanelPreSubmit()
{
    const auto node = lane.getTaggedNode();
    if (! node)
        return;
    auto& edit = ensureEdit();
    lane.hideNodePanelForPreSubmit();
    // Nothing is sent yet. The submit handler adds the node's position again, so if the node moves
    // in between, the range covers both places.
    edit.expandAffectedRange (node->getPoser());
    lane.getTag().setEditing (false);
}

void AuLaneTool::onNodePanelSubmit()
{
    const auto node = lane.getTaggedNode();
    if (! node)
        return;
    ensureEdit().expandAffectedRange (node->getPoser());
    lane.getTag().setEditing (false);
    sendEditCurveMessage();
}

void AuLaneTool::paintHints (ToolCanvas&, juce::Graphics& g)
{
    const auto& from = eraseBuilder.getFrom();
    const auto& to = eraseBuilder.getTo();
    // Both ends are clear when no erase is under way, and then no band is drawn.
    if (! from.isClear() && ! to.isClear())
    {
        const auto x0 = std::nearbyint (lane.poserToViewX (from));
        const auto x1 = std::nearbyint (lane.poserToViewX (to));
        g.setColour (juce::Colour (0xffcccccc));
        g.fillRect (juce::Rectangle<float> (x0, 0.0f, x1 - x0, static_cast<float> (lane.getHeight())));
    }
    g.setColour (juce::Colour (0xffbbbbbb));
    // The offset of 8 centres the 16 px circle: a point at (100, 50) fills the square from (92,
    // 42) to (108, 58).
    for (const auto& point : eraseTrail)
        g.fillEllipse (static_cast<float> (point.x) - 8.0f, static_cast<float> (point.y) - 8.0f, 16.0f, 16.0f);
}
} // namespace oxt::au
