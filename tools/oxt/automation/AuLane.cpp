/*
 * Draws one controller's curve for a staff and turns mouse input on it into calls to a tool. Nodes
 * are mapped from ticks and values to view points, joined with the wings beyond the score's ends,
 * then stroked and filled in one pass. A single node at a time can carry a tag, which follows that
 * node through a value tree listener and is the only thing a click can hit. From the tag a panel
 * opens for editing the value, and while it is visible, presses, drags and releases do not reach
 * the tool.
 */
#include "tools/oxt/automation/AuLane.h"

#include "tools/oxt/automation/AuLaneTool.h"
#include "tools/oxt/iface/IOxtScore.h"
#include "tools/oxt/lanes/ModifierRules.h"
#include "tools/oxt/model/Ids.h"
#include "tools/oxt/model/Node.h"
#include "tools/oxt/model/PitchBendMapping.h"
#include "tools/oxt/model/SnapSettings.h"
#include "ui/gfx/FontStyle.h"

#include <cmath>

namespace oxt::au
{
namespace
{
    constexpr int fineMax = 1023;
    constexpr int coarseMax = 127;

    // Halves go to the even neighbour under the default rounding mode: 2.5 becomes 2 and 3.5
    // becomes 4.
    int roundEven (double value) { return static_cast<int> (std::nearbyint (value)); }
} // namespace

AuTagElem::AuTagElem (AuLane& l) : LaneElem (l), auLane (l) {}

void AuTagElem::setVisible (bool shouldBeVisible)
{
    visible = shouldBeVisible;
    auLane.repaint();
}

void AuTagElem::setHover (bool shouldHover)
{
    // Leaves early when nothing changed, so repeated calls during mouse movement cost no repaint.
    if (hover == shouldHover)
        return;
    hover = shouldHover;
    auLane.repaint();
}

void AuTagElem::setEditing (bool isEditing)
{
    editing = isEditing;
    auLane.repaint();
}

// Centred on the node and 16 pixels above the hot spot, or below it when there is no room: a hot
// spot at 10 would put the top at -6, so it goes to 26. The result is then pushed inside the lane.
// A hidden tag has empty bounds, so it cannot be hit.
juce::Rectangle<float> AuTagElem::viewBounds() const
{
    if (! visible)
        return {};
    const auto width = static_cast<float> (roundEven (viewWidth));
    auto top = static_cast<float> (roundEven (hotSpotY - 16.0f));
    if (top < 0.0f)
        top = static_cast<float> (roundEven (hotSpotY + 16.0f));
    const juce::Rectangle<float> bounds (lane.poserToViewX (poser) - width / 2.0f, top, width, 16.0f);
    return bounds.constrainedWithin (auLane.getLocalBounds().toFloat());
}

void AuTagElem::paint (juce::Graphics& g)
{
    if (! visible)
        return;
    const auto bounds = viewBounds();
    // Hovering or editing swaps the colours: a filled tag with white text instead of coloured text
    // on a pale ground.
    const auto strong = hover || editing;
    g.setColour (strong ? colour : juce::Colour (0x99ffffff));
    g.fillRoundedRectangle (bounds, 3.0f);
    g.setColour (strong ? juce::Colours::white : colour);
    gfx::setFont (g, gfx::FontStyle::LaneLabel);
    g.drawText (label, bounds, juce::Justification::centred, true);
}

AuLane::AuLane (Staff staffToShow, int control, LaneContext laneContext, IOxtScore& t)
    : Lane (std::move (laneContext)),
      tools (t),
      staff (std::move (staffToShow)),
      staffTree (staff.getValueTree()),
      keyEditorState (tools.getScore().getOrCreateScoreMetaData().getOrCreateKeyEditorState().getValueTree()),
      curve (staff.getOrCreateCurve (control)),
      controlNum (static_cast<juce::int8> (control)),
      tag (*this)
{
    addObject (tag);
    // JUCE ties a listener to the ValueTree object it was added to, so the tree is kept as a
    // member rather than fetched anew for each use.
    keyEditorState.addListener (this);
}

// Undoes the registrations while the members are still alive: both tree listeners, the tag among
// the lane's objects, and the watching of a panel that may still be open.
AuLane::~AuLane()
{
    keyEditorState.removeListener (this);
    if (taggedNode.isValid())
        taggedNode.removeListener (this);
    removeObject (tag);
    if (auto* open = panel.get())
        open->stopWatching();
}

void AuLane::setCurveColor (juce::Colour c)
{
    curveColor = c;
    tag.setColor (c);
}

// Asked anew at each use, so a change of sound set switches the value scale between 0..127 and
// 0..1023 without rebuilding the lane.
bool AuLane::isPitchBendNp() const
{
    return controlNum == -2 && tools.getScore().getOrCreateSoundSet().getName() == "NotePerformer";
}

bool AuLane::isBipolar() const { return controlNum == 8 || controlNum == 10 || controlNum == -2; }

int AuLane::getScaleMax() const { return isPitchBendNp() ? fineMax : coarseMax; }

// The top value lies one margin below the upper edge and 0 one margin above the lower. With a
// height of 147 and a margin of 10, 127 lands at 10, 64 at 73 and 0 at 137.
float AuLane::valToViewY (int value) const
{
    const auto top = static_cast<float> (getScaleMax());
    return margin + (laneHeight - 2.0f * margin) * (top - static_cast<float> (value)) / top;
}

// On the fine scale wings go through the pitch bend mapping, with height and margin cut to whole
// pixels; otherwise they share the mapping of the nodes.
float AuLane::wingValToViewY (int value) const
{
    if (isPitchBendNp())
        return static_cast<float> (midi::pitchBendValToViewY (value, static_cast<int> (laneHeight), static_cast<int> (margin), true));
    return valToViewY (value);
}

// The inverse of valToViewY on the coarse scale: with height 147 and margin 10, y 73 gives 127 -
// 63 = 64. Positions inside the margins are limited to 0 or 127. On the fine scale the value is
// also snapped to the drag grid.
int AuLane::viewYToVal (int y) const
{
    if (isPitchBendNp())
        return midi::snapPitchBendNpValToDragGrid (midi::viewYToPitchBendVal (y, static_cast<int> (laneHeight), static_cast<int> (margin), true));
    const auto fraction = (static_cast<float> (y) - margin) / (laneHeight - 2.0f * margin);
    return juce::jlimit (0, coarseMax, coarseMax - roundEven (fraction * coarseMax));
}

// The fill reaches to this line: the middle for bipolar controllers, so values spread both ways
// from it, else the lower edge.
float AuLane::getBaseline() const { return isBipolar() ? laneHeight / 2.0f : static_cast<float> (getHeight()); }

void AuLane::constrainPoserToScore (Poser& poser) const
{
    const auto last = getLaneContext().getScore().getLastPoser();
    if (poser > last)
        poser = last;
}

void AuLane::cleanNodesExcl (const Poser& from, const Poser& to)
{
    for (const auto& node : curve.findNodesExcl (from, to))
        curve.removeNode (node);
}

std::optional<Node> AuLane::getTaggedNode() const
{
    if (! taggedNode.isValid())
        return std::nullopt;
    return Node (taggedNode);
}

// Looks half a tag's width to either side of the pointer, converted to ticks and rounded up. The
// closer node gets the tag; at equal distance the later one wins, as the comparison is strict.
// With no node in reach the present tag stays where it is.
void AuLane::findAndShowNearestTag (float x, float)
{
    const auto p = viewXtoPoser (x);
    if (! p)
        return;
    const auto& laneScore = getLaneContext().getScore();
    const auto reach = static_cast<int> (std::ceil (viewWidthToDocWidth (tag.getViewWidthValue()) / 2.0f));
    const auto lo = laneScore.getRealPoser (p->getBarId(), p->getPos() - reach);
    const auto hi = laneScore.getRealPoser (p->getBarId(), p->getPos() + reach);
    const auto previous = lo ? curve.getLastNodeIncl (*lo, *p) : std::nullopt;
    const auto next = hi ? curve.getFirstNodeIncl (*p, *hi) : std::nullopt;

    if (previous && next)
        showTag (laneScore.ticksDiff (*p, previous->getPoser()) < laneScore.ticksDiff (next->getPoser(), *p) ? *previous : *next);
    else if (previous)
        showTag (*previous);
    else if (next)
        showTag (*next);
}

// Moves the listener from the old node to the new one, so only the tagged node drives updateTag.
// The tag is placed before it is made visible.
void AuLane::showTag (const Node& node)
{
    if (taggedNode.isValid())
        taggedNode.removeListener (this);
    taggedNode = node.getValueTree();
    taggedNode.addListener (this);
    updateTag();
    tag.setVisible (true);
    repaint();
}

void AuLane::updateTag()
{
    if (! taggedNode.isValid())
        return;
    const Node node (taggedNode);
    const auto value = node.getVal();
    const auto fine = isPitchBendNp();
    const auto top = static_cast<float> (getScaleMax());
    tag.setPoser (node.getPoser());
    tag.setLabel (isBipolar() ? midi::formatPitchBendTagLabel (value, fine) : juce::String (value));
    tag.setViewWidth (fine ? 36.0f : 24.0f);
    // Leaves out the top margin that valToViewY adds, so the tag's lower edge normally sits one
    // margin above its node instead of covering it.
    tag.setHotSpotViewY ((top - static_cast<float> (value)) / top * (static_cast<float> (getHeight()) - 2.0f * margin));
    repaint();
}

// Opens the editor for the tagged node, retiring any earlier panel first. It is centred over the
// tag with a gap of one tag height: for a 16-pixel tag whose top is at screen y 200, the panel
// ends at 184.
void AuLane::showNodePanel()
{
    if (! taggedNode.isValid())
        return;
    tag.setEditing (true);
    retirePanel();

    const auto screen = getScreenPosition();
    const auto t = tag.viewBounds();
    const auto x = screen.x + roundEven (t.getX() + t.getWidth() / 2.0f) - nodePanel::NodePanel::panelWidth / 2;
    const auto y = screen.y + roundEven (t.getY()) - (roundEven (t.getHeight()) + nodePanel::NodePanel::panelHeight);
    auto& shown = panel.show (std::make_unique<nodePanel::NodePanel> (Node (taggedNode), getScaleMax(), isPitchBendNp()), [x, y] (nodePanel::NodePanel& p)
                              {
                                  p.addToDesktop (juce::ComponentPeer::windowHasDropShadow);
                                  p.setTopLeftPosition (x, y);
                              });
    shown.toFront (true);
    shown.getEditor().grabKeyboardFocus();

    if (auLaneTool != nullptr)
    {
        // The callbacks capture the tool pointer and not the lane, so the tool has to outlive any
        // call the panel can still make.
        auto* laneTool = auLaneTool;
        shown.onSubmit = [laneTool] { laneTool->onNodePanelSubmit(); };
        shown.onPreSubmit = [laneTool] { laneTool->onNodePanelPreSubmit(); };
    }
}

void AuLane::retirePanel()
{
    // The panel may be the one whose callback is running (Return, or the
    // release of an outside click): it stops listening and hides now, and
    // goes once that callback has returned, or with the lane.
    if (auto* open = panel.get())
    {
        open->giveAwayKeyboardFocus();
        open->stopWatching();
    }
    panel.retire();
}

void AuLane::removeNodePanel() { retirePanel(); }

// Hides the panel without retiring it: it stays alive, yet isNodePanelVisible turns false and
// mouse events reach the tool again.
void AuLane::hideNodePanelForPreSubmit()
{
    if (auto* open = panel.get())
        open->setVisible (false);
}

bool AuLane::isNodePanelVisible() const { return panel.get() != nullptr && panel->isVisible(); }

// Kind 1 means the visible tag was hit and carries its node; otherwise the hit keeps its defaults.
// The drawn nodes themselves are not tested, so a node must be tagged before it can be grabbed.
AuLane::Hit AuLane::classifyHit (float x, float y) const
{
    Hit hit;
    if (! isNodePanelVisible() && tag.isVisible() && taggedNode.isValid() && tag.viewBounds().contains (x, y))
    {
        hit.kind = 1;
        hit.node = Node (taggedNode);
    }
    return hit;
}

void AuLane::resized() { laneHeight = static_cast<float> (getHeight()); }

// Painted from back to front: the frame comes last so that neither the grid nor the curve's fill
// covers it.
void AuLane::beforePaint (juce::Graphics& g)
{
    paintToolHints (g);
    paintBarAndBeatsGrid (g);
    if (isBipolar())
    {
        const float dashes[] = { 2.0f, 2.0f };
        g.setColour (curveColor.brighter (0.2f));
        g.drawDashedLine ({ 0.0f, laneHeight / 2.0f, static_cast<float> (getWidth()), laneHeight / 2.0f }, dashes, 2, 1.0f);
    }
    drawCurve (g);
    g.setColour (frameColor);
    g.drawRect (getLocalBounds(), 3);
}

// A ramp node is a disc and a jump node a square. A node at the centre value gets a pale 12-pixel
// halo, drawn first so the 6-pixel mark lies on top.
void AuLane::drawNode (juce::Graphics& g, float x, float y, int type, bool centre)
{
    if (type != Node::Ramp && type != Node::Jump)
        return;
    const auto shape = [&] (float size, juce::Colour colour)
    {
        g.setColour (colour);
        const juce::Rectangle<float> r (x - size / 2.0f, y - size / 2.0f, size, size);
        if (type == Node::Ramp)
            g.fillEllipse (r);
        else
            g.fillRect (r);
    };
    if (centre)
        shape (12.0f, curveColor.withAlpha (0.3f));
    shape (6.0f, curveColor);
}

// The wing lies before the score's start, its distance in ticks counted leftwards from the score's
// left edge.
std::optional<juce::Point<float>> AuLane::leftWingPoint() const
{
    const auto wing = staff.getLeftWingNode (controlNum);
    if (! wing)
        return std::nullopt;
    return juce::Point<float> (getScoreViewLeft() - tickDurationToViewWidth (wing->getDist()), wingValToViewY (wing->getVal()));
}

// Opens the fill path on the baseline below the wing and joins the wing to the first node, whose
// type picks the shape: a jump holds the wing's value up to the node, a ramp runs straight to it.
// Without a wing nothing is added and the path stays empty, which startCurve relies on.
bool AuLane::drawLeftWing (juce::Graphics& g, float x, float y, int type)
{
    const auto wing = leftWingPoint();
    if (! wing)
        return false;
    fillPath.startNewSubPath (wing->x, getBaseline());
    fillPath.lineTo (*wing);
    g.setColour (curveColor);
    if (type == Node::Jump)
    {
        g.drawLine (wing->x, wing->y, x, wing->y, 2.0f);
        fillPath.lineTo (x, wing->y);
        g.drawLine (x, wing->y, x, y, 2.0f);
    }
    else if (type == Node::Ramp)
        g.drawLine (wing->x, wing->y, x, y, 2.0f);
    else
        return true;
    fillPath.lineTo (x, y);
    return true;
}

// Here the wing's own type picks the shape, as it is the arriving point. Without a wing the last
// value runs on as a dashed line to the view's right edge.
void AuLane::drawRightWing (juce::Graphics& g, float fromX, float fromY)
{
    g.setColour (curveColor);
    if (const auto wing = staff.getRightWingNode (controlNum))
    {
        const auto wx = getScoreViewRight() + tickDurationToViewWidth (wing->getDist());
        const auto wy = wingValToViewY (wing->getVal());
        if (wing->getType() == Node::Jump)
        {
            g.drawLine (fromX, fromY, wx, fromY, 2.0f);
            g.drawLine (wx, fromY, wx, wy, 2.0f);
            fillPath.lineTo (wx, fromY);
        }
        else if (wing->getType() == Node::Ramp)
            g.drawLine (fromX, fromY, wx, wy, 2.0f);
        fillPath.lineTo (wx, wy);
        return;
    }
    const float dashes[] = { 7.0f, 4.0f };
    const auto right = static_cast<float> (getWidth());
    g.drawDashedLine ({ fromX, fromY, right, fromY }, dashes, 2, 1.0f);
    fillPath.lineTo (right, fromY);
}

// For a curve with no drawable node: the left wing's value passes straight across to the right
// wing. Without a left wing nothing is drawn.
void AuLane::drawPassingPath (juce::Graphics& g)
{
    const auto wing = leftWingPoint();
    if (! wing)
        return;
    fillPath.startNewSubPath (wing->x, getBaseline());
    fillPath.lineTo (*wing);
    drawRightWing (g, wing->x, wing->y);
}

void AuLane::drawCurve (juce::Graphics& g)
{
    fillPath.clear();
    g.setColour (curveColor);
    const auto& laneScore = getLaneContext().getScore();
    const auto fine = isPitchBendNp();
    // The middle of the scale in use, marked with a halo on bipolar lanes.
    const auto centreValue = fine ? 512 : 64;
    const auto width = static_cast<float> (getWidth());
    juce::Point<float> previous (-1.0f, -1.0f);
    auto first = true;
    // Segments wholly left or right of the view are neither stroked nor
    // added to the fill one by one: their edges cannot reach the view, so
    // only the last point before it (and the first after it) matters.
    std::optional<juce::Point<float>> pendingLeft;
    auto pastRight = false;

    for (const auto& child : curve.getValueTree())
    {
        if (! child.hasType (ids::NODE))
            continue;
        const Node node (child);
        const auto ticks = laneScore.poserToTicksOp (node.getBarId(), node.getPos());
        // A node whose position cannot be turned into ticks is left out, and its neighbours are
        // joined directly.
        if (! ticks)
            continue;
        const auto x = tickPositionToViewX (*ticks);
        const auto value = node.getVal();
        const auto y = valToViewY (value);
        const auto type = static_cast<int> (node.getType());

        // Skips segments outside the view. With nodes at x -300, -200, -50 and 40, the first opens
        // the path, the next two only update pendingLeft, and the last adds -50 and then draws
        // from -50 to 40. This relies on the nodes coming in tick order.
        if (! first && ((x < 0.0f && previous.x < 0.0f) || pastRight))
        {
            if (! pastRight && (type == Node::Ramp || type == Node::Jump))
                pendingLeft = juce::Point<float> (x, y);
            // The 12 pixels of slack let a node just outside the view still show the part of its
            // mark that reaches in.
            if (x > -12.0f && x < width + 12.0f)
                drawNode (g, x, y, type, isBipolar() && value == centreValue);
            // Kept up to date for skipped nodes too, since the next segment and the right wing
            // start from it.
            previous = { x, y };
            continue;
        }
        if (pendingLeft)
        {
            fillPath.lineTo (*pendingLeft);
            pendingLeft.reset();
        }

        if (x > -12.0f && x < width + 12.0f)
            drawNode (g, x, y, type, isBipolar() && value == centreValue);
        g.setColour (curveColor);
        if (first)
            startCurve (g, { x, y }, type);
        else
            strokeSegment (g, previous, { x, y }, type);
        previous = { x, y };
        first = false;
        // Set after drawing, so the segment that crosses the right edge is still stroked and only
        // later ones are skipped.
        pastRight = x > width;
    }

    // Reached when the curve ends left of the view: the last point must join the fill before the
    // right wing continues from it.
    if (pendingLeft)
        fillPath.lineTo (*pendingLeft);

    if (first)
        drawPassingPath (g);
    else
        drawRightWing (g, previous.x, previous.y);

    fillUnderCurve (g);
}

void AuLane::startCurve (juce::Graphics& g, juce::Point<float> at, int type)
{
    drawLeftWing (g, at.x, at.y, type);
    // An empty path means there was no left wing, so the fill starts on the baseline right below
    // the first node.
    if (fillPath.isEmpty())
        fillPath.startNewSubPath (at.x, getBaseline());
    fillPath.lineTo (at);
}

// The type of the node arrived at decides the line. A jump from (10, 20) to (50, 80) runs level to
// (50, 20), then drops to (50, 80), and the fill follows the same corner.
void AuLane::strokeSegment (juce::Graphics& g, juce::Point<float> from, juce::Point<float> to, int type)
{
    if (type == Node::Ramp)
    {
        g.drawLine (from.x, from.y, to.x, to.y, 2.0f);
        fillPath.lineTo (to);
    }
    else if (type == Node::Jump)
    {
        g.drawLine (from.x, from.y, to.x, from.y, 2.0f);
        fillPath.lineTo (to.x, from.y);
        g.drawLine (to.x, from.y, to.x, to.y, 2.0f);
        fillPath.lineTo (to);
    }
}

void AuLane::fillUnderCurve (juce::Graphics& g)
{
    if (fillPath.isEmpty())
        return;
    // Drops straight to the baseline from wherever the path ended. It also began on the baseline,
    // so closing it runs along that line.
    const auto end = fillPath.getCurrentPosition();
    fillPath.lineTo (end.x, getBaseline());
    fillPath.closeSubPath();
    // The cast picks the 0..255 overload of withAlpha, not the one taking a fraction; 0x33 is 51
    // of 255, a fifth opaque.
    g.setColour (curveColor.withAlpha (static_cast<juce::uint8> (0x33)));
    g.fillPath (fillPath);
}

void AuLane::mouseDown (const juce::MouseEvent& e)
{
    // Selecting the track comes before the panel check, so a press in the lane selects even while
    // a panel is open.
    if (const auto track = Track::fromStaff (staff))
        lanes::selectFromMouse (tools.getSelectionSvc(), *track, e.mods);
    if (isNodePanelVisible() || tool == nullptr)
        return;
    const auto hit = classifyHit (e.position.x, e.position.y);
    tool->handleMouseDown (e, &hit);
}

void AuLane::mouseDrag (const juce::MouseEvent& e)
{
    if (! isNodePanelVisible() && tool != nullptr)
        tool->handleMouseDrag (e);
}

void AuLane::mouseUp (const juce::MouseEvent& e)
{
    if (! isNodePanelVisible() && tool != nullptr)
        tool->handleMouseUp (e);
}

// Goes to the automation tool without asking about the panel, unlike the press, drag and release
// handlers.
void AuLane::mouseMove (const juce::MouseEvent& e)
{
    if (auLaneTool != nullptr)
        auLaneTool->onMouseMove (e);
}

void AuLane::mouseEnter (const juce::MouseEvent& e) { mouseMove (e); }

void AuLane::valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property)
{
    // Changes to the tagged node move or relabel the tag, but only for properties it shows.
    // Anything else that matters here is a snap setting below the key editor state, which alters
    // the grid and so needs a repaint.
    if (tree == taggedNode)
    {
        if (Node::isShown (property))
            updateTag();
        return;
    }
    if (tree.hasType (ids::SNAP_SETTINGS) && SnapSettings::isSetting (property) && tree.isAChildOf (keyEditorState))
        repaint();
}
} // namespace oxt::au
