/*
 * Shows a tempo curve as a filled line over the grid, with value labels and a box for each Mark
 * point. The lane listens to the curve's tree and to the tempo state; a change to a point or to
 * the BPM range repaints, and painting works out path and labels anew. Mark points also get an
 * element of their own, which comes and goes with their tree node. Mouse events go on to the tool,
 * if one is set.
 */
#include "tools/oxt/tempo/TempoLane.h"

#include "tools/oxt/model/Ids.h"
#include "ui/gfx/FittingText.h"
#include "ui/gfx/FontStyle.h"
#include "ui/gfx/Shapes.h"

#include <cmath>

namespace oxt
{
namespace
{
    constexpr float labelTopLimit = 5.0f;
    constexpr float labelBottomRoom = 22.0f;

    bool isCurvePoint (const juce::ValueTree& tree) { return tree.hasType (ids::CURVEPOINT); }

    // Moves a label down to 5 pixels from the top, then up so that 22 pixels fit below its y. The
    // second test wins in a lane under 27 pixels high: at height 20 the y becomes -2.
    void limitTop (juce::Rectangle<float>& area, float height)
    {
        if (area.getY() < labelTopLimit)
            area.setY (labelTopLimit);
        if (area.getY() + labelBottomRoom > height)
            area.setY (height - labelBottomRoom);
    }
} // namespace

//==============================================================================
TempoMarkElem::TempoMarkElem (ILane& laneToUse, Score& scoreToUse, std::function<float (float)> valToViewYToUse,
                              std::function<void()> onMutedChangedToUse, CurvePoint pointToShow)
    : LaneElem (laneToUse), point (pointToShow), score (scoreToUse), valToViewY (std::move (valToViewYToUse)),
      onMutedChanged (std::move (onMutedChangedToUse)),
      muted (pointToShow.getValueTree(), ids::muted, {}, [this] (const juce::var&) {
          // The callback captures this, so a mark must stay at one address; the lane holds each
          // one by unique_ptr, which keeps it in place as the vector grows.
          if (onMutedChanged)
              onMutedChanged();
      })
{
    syncFromPoint();
}

void TempoMarkElem::syncFromPoint()
{
    tickPosition = lane.poserToTicks (point.getBarId(), point.getPos());
    const auto spanTo = point.getSpanToPoser();
    // Ticks from the point to the end of its span. A clear end, or one at or before the point,
    // gives no positive span, and the element then has no fixed width.
    const auto span = spanTo.isClear() ? 0 : score.ticksDiff (spanTo, point.getPoser());
    if (span > 0)
        setFixedViewWidth (lane.tickDurationToViewWidth (span));
    else
        unsetFixedViewWidth();
}

juce::Rectangle<float> TempoMarkElem::viewBounds() const
{
    const auto x = lane.poserToViewX (point.getBarId(), point.getPos());
    const auto y = valToViewY (point.getVal());
    const auto spanTo = point.getSpanToPoser();
    auto width = 100.0f;
    if (! spanTo.isClear() && spanTo > point.getPoser())
        width = lane.tickDurationToViewWidth (score.ticksDiff (spanTo, point.getPoser()));
    return { x, y, width, 20.0f };
}

void TempoMarkElem::paint (juce::Graphics& g)
{
    const auto box = viewBounds();
    const auto alpha = point.plays() ? 1.0f : 0.5f;
    g.setColour (fillColour);
    gfx::fillRoundedRect (g, box, 1.0f, true, true, true, true);
    // Only text and outline fade for a mark that does not play; the fill keeps its colour.
    g.setColour (textColour.withMultipliedAlpha (alpha));
    auto textArea = box.reduced (4.0f);
    textArea.setWidth (std::max (0.0f, textArea.getWidth()));
    textArea.setHeight (std::max (0.0f, textArea.getHeight()));
    gfx::drawFittingText (g, point.getLabel(), textArea, juce::Justification::centredLeft, gfx::getFont (gfx::FontStyle::BodyBold));
    g.setColour (outlineColour.withMultipliedAlpha (alpha));
    gfx::drawRoundedRect (g, box, 1.0f, 1.0f, true, true, true, true);
}

//==============================================================================
TempoLane::TempoLane (Curve2 curveToShow, OxtTempoState& tempoStateToUse, LaneContext laneContext)
    : Lane (std::move (laneContext)), tempoState (tempoStateToUse), stateTree (tempoStateToUse.getValueTree()),
      curve (std::move (curveToShow)), curveTree (curve.getValueTree())
{
    // JUCE ties listeners to the ValueTree object they were added to, not to the data it shares,
    // so both trees are kept as members: on a temporary from getValueTree() the listener would be
    // lost.
    curveTree.addListener (this);
    stateTree.addListener (this);
    loadState();
    readRange();
}

TempoLane::~TempoLane()
{
    curveTree.removeListener (this);
    stateTree.removeListener (this);
    // Members are destroyed before the Lane base, so the marks are taken out of the lane first,
    // while they still exist.
    for (auto& mark : marks)
        removeObject (*mark);
}

void TempoLane::readRange()
{
    const auto range = TempoBpmViewRange::fromString (stateTree[ids::bpmViewRange].toString());
    lower = range.getLower();
    upper = range.getUpper();
}

// Linear, with upper at y 0 and lower at the bottom edge. In a lane 100 pixels high with a range
// of 0 to 200 the scale is 0.5, so 150 BPM lies at y 25.
float TempoLane::valToViewY (float val) const
{
    const auto scale = (float) getHeight() / (float) (upper - lower);
    return ((float) upper - val) * scale;
}

float TempoLane::viewYToVal (int y) const
{
    const auto scale = (float) getHeight() / (float) (upper - lower);
    // A lane with no height has scale 0, which must not be divided by.
    if (scale <= 0.0f)
        return (float) upper;
    return (float) upper - (float) y / scale;
}

std::optional<juce::Point<float>> TempoLane::getViewCoordsForPointOp (const CurvePoint& point) const
{
    const auto x = poserToViewXOp (point.getPoser());
    if (! x.has_value())
        return std::nullopt;
    return juce::Point<float> (*x, valToViewY (point.getVal()));
}

void TempoLane::beforePaint (juce::Graphics& g)
{
    g.fillAll (backgroundColour);
    paintBarAndBeatsGrid (g);
    drawCurve (g);
    drawValues (g);
    paintToolHints (g);
    // Drawn last so that the shade also darkens grid, curve and hints beyond the score's end,
    // where drawCurve runs its line on to the lane's right edge.
    const auto scoreRight = getScoreViewRight();
    if (scoreRight < (float) getWidth())
    {
        g.setColour (juce::Colour (0xcc000000));
        g.fillRect (juce::Rectangle<float> (scoreRight, 0.0f, (float) getWidth() - scoreRight, (float) getHeight()));
    }
}

// Builds two paths in step: line is the open stroke, curvePath the same line closed along the
// bottom for the fill. Points are joined in tree order without sorting, so CORE has to hold them
// by time or the line would double back. A point that does not play, or has no view position, is
// left out and its neighbours are joined directly.
void TempoLane::drawCurve (juce::Graphics& g)
{
    const auto h = (float) getHeight();
    const auto x0 = getScoreViewLeft();
    auto xp = x0, yp = valToViewY (curve.getStartLevel());
    juce::Path line;
    line.startNewSubPath (xp, yp);
    curvePath.clear();
    curvePath.startNewSubPath (x0, h);
    curvePath.lineTo (x0, yp);

    g.setColour (curveColour);
    for (const auto& child : curveTree.getChildWithName (ids::CORE))
    {
        CurvePoint point (child);
        if (! point.plays())
            continue;
        const auto at = getViewCoordsForPointOp (point);
        if (! at.has_value())
            continue;
        drawPoint (g, at->x, at->y, point);
        // A jump holds the old level up to the point and then goes straight up or down: from 100
        // to 150 BPM at x 80, the line runs level to x 80 and rises there. Other shapes slope from
        // the previous point.
        if (point.getReachShape() == ReachShape::Jump)
        {
            line.lineTo (at->x, yp);
            curvePath.lineTo (at->x, yp);
        }
        line.lineTo (at->x, at->y);
        curvePath.lineTo (at->x, at->y);
        xp = at->x;
        yp = at->y;
    }
    const auto w = (float) getWidth();
    line.lineTo (w, yp);
    curvePath.lineTo (w, yp);
    curvePath.lineTo (w, h);
    curvePath.closeSubPath();

    g.setColour (curveColour.withAlpha ((juce::uint8) 0x33));
    g.fillPath (curvePath);
    g.setColour (curveColour);
    g.strokePath (line, juce::PathStrokeType (2.0f));
}

void TempoLane::drawPoint (juce::Graphics& g, float x, float y, const CurvePoint& point)
{
    // A Probe gets no dot but still shapes the line.
    if (point.getType() == CurvePoint::Type::Probe)
        return;
    const auto dot = juce::Rectangle<float> (6.0f, 6.0f).withCentre ({ x, y });
    if (point.getReachShape() == ReachShape::Ramp)
        g.fillEllipse (dot);
    else
        g.fillRect (dot);
}

std::vector<TempoLane::ValueArea> TempoLane::layoutValueLabels()
{
    std::vector<ValueArea> labels;
    const auto h = (float) getHeight();
    // When the score's left edge is scrolled out of view, the first label stands at the lane's
    // edge and gives the tempo in force there.
    const auto xl = std::max (0.0f, getScoreViewLeft());
    auto start = getLaneScore().ticksToPoser ((int) std::lround (viewXToTicks (xl)));
    if (! start.has_value())
        return labels;

    ValueArea first;
    first.val = getLaneScore().getTempoAtPoser (*start);
    first.area = { xl + 2.0f, valToViewY (first.val) - 22.0f, 30.0f, 20.0f };
    first.justification = juce::Justification::centredLeft;
    limitTop (first.area, h);
    labels.push_back (first);

    for (const auto& child : curveTree.getChildWithName (ids::CORE))
    {
        CurvePoint point (child);
        if (point.getType() != CurvePoint::Type::Node)
            continue;
        const auto at = getViewCoordsForPointOp (point);
        if (! at.has_value())
            continue;
        ValueArea label;
        label.val = point.getVal();
        label.area = { at->x - 20.0f, at->y, 40.0f, 30.0f };
        limitTop (label.area, h);
        // Compares with the label before it, hidden or not. A higher value goes above its point,
        // an equal or lower one below, which keeps the text off a line arriving from the other
        // side.
        if (label.val > labels.back().val)
            label.area.setY (at->y - 30.0f);
        labels.push_back (label);
    }

    // Earlier labels win, and hidden ones block nothing: if B overlaps A and C overlaps only B,
    // then B is hidden and C shows. The start label is not tested and stays visible.
    for (size_t i = 1; i < labels.size(); ++i)
    {
        labels[i].visible = true;
        for (size_t j = 0; j < i; ++j)
            if (labels[j].visible && labels[j].area.intersects (labels[i].area))
                labels[i].visible = false;
    }
    return labels;
}

juce::String TempoLane::valueText (float val)
{
    // Decimals are 6 minus the digits before the point: 120.5 has three, so it becomes 120.500 and
    // is trimmed to 120.5. Values below 1 count as one digit.
    auto text = juce::String ((double) val, 6 - std::max (1, (int) std::floor (std::log10 (std::max (1.0f, std::abs (val))) + 1)));
    // Without a decimal point the end zeros belong to the number and must stay.
    if (text.containsChar ('.'))
        text = text.trimCharactersAtEnd ("0").trimCharactersAtEnd (".");
    return text;
}

void TempoLane::drawValues (juce::Graphics& g)
{
    g.setColour (valueColour);
    gfx::setFont (g, gfx::FontStyle::LaneLabel);
    for (const auto& label : layoutValueLabels())
        if (label.visible)
            g.drawText (valueText (label.val), label.area, label.justification, false);
}

//==============================================================================
void TempoLane::loadState()
{
    for (const auto& child : curveTree.getChildWithName (ids::CORE))
        if (CurvePoint point (child); point.getType() == CurvePoint::Type::Mark)
            addTempoMark (point);
}

void TempoLane::addTempoMark (CurvePoint point)
{
    marks.push_back (std::make_unique<TempoMarkElem> (
        *this, getLaneScore(), [this] (float val) { return valToViewY (val); }, [this] { repaint(); }, point));
    addObject (*marks.back());
}

// Matches by tree identity, so a point without a box finds nothing and may be passed too. The
// element leaves the lane before erase destroys it, and the return avoids using the iterator that
// erase made invalid.
void TempoLane::removeTempoMark (CurvePoint point)
{
    for (auto it = marks.begin(); it != marks.end(); ++it)
    {
        if ((*it)->getPoint().getValueTree() == point.getValueTree())
        {
            removeObject (**it);
            marks.erase (it);
            return;
        }
    }
}

void TempoLane::valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property)
{
    if (tree == stateTree)
    {
        if (property == ids::bpmViewRange)
        {
            readRange();
            repaint();
        }
        return;
    }
    if (isCurvePoint (tree))
    {
        for (auto& mark : marks)
            if (mark->getPoint().getValueTree() == tree)
                mark->syncFromPoint();
        repaint();
    }
}

void TempoLane::valueTreeChildAdded (juce::ValueTree&, juce::ValueTree& child)
{
    if (! isCurvePoint (child))
        return;
    if (CurvePoint point (child); point.getType() == CurvePoint::Type::Mark)
        addTempoMark (point);
    repaint();
}

void TempoLane::valueTreeChildRemoved (juce::ValueTree&, juce::ValueTree& child, int)
{
    if (! isCurvePoint (child))
        return;
    repaint();
    removeTempoMark (CurvePoint (child));
}

//==============================================================================
void TempoLane::mouseDown (const juce::MouseEvent& e)
{
    if (tool == nullptr)
        return;
    // The hit lives only for this call and reaches the tool as an untyped pointer, which TempoTool
    // casts back to TempoLaneHit; both sides must agree on the type.
    TempoLaneHit hit;
    if (auto* mark = dynamic_cast<TempoMarkElem*> (getObjectUnderMouse (e.position.x, e.position.y)))
        hit = { 1, mark };
    tool->handleMouseDown (e, &hit);
}

void TempoLane::mouseDrag (const juce::MouseEvent& e)
{
    if (tool != nullptr)
        tool->handleMouseDrag (e);
}

void TempoLane::mouseUp (const juce::MouseEvent& e)
{
    if (tool != nullptr)
        tool->handleMouseUp (e);
}
} // namespace oxt
