/*
 * Draws a staff's note velocities as sticks and answers, for the velocity tool, which notes lie
 * under an x and which value a y stands for. Painting, hit tests and grouping go through
 * forEachNote and take a note's place from getRollNoteGlobalPos, so what is drawn and what is hit
 * agree. Mouse events pass to the attached tool, which writes velocities into the note trees; the
 * lane listens to the staff's tree and repaints when a shown note property changes. The tag is a
 * lane object that the tool moves and hides through showTag and hideTag.
 */
#include "tools/oxt/roll/VelLane.h"

#include "tools/oxt/iface/IOxtScore.h"
#include "tools/oxt/lanes/ModifierRules.h"
#include "tools/oxt/model/Ids.h"
#include "tools/oxt/model/Note.h"
#include "tools/oxt/roll/RollGrid.h"
#include "tools/oxt/roll/VelLaneTool.h"
#include "ui/gfx/FontStyle.h"

#include <cmath>

namespace oxt::ve
{
namespace
{
    // A stick is drawn 10 px wide but is hit over 20 px from its left edge, so the pointer still
    // finds it up to 10 px to its right.
    constexpr float stickWidth = 10.0f;
    constexpr float hitWidth = 20.0f;

    float roundHalfEven (float value) { return std::nearbyint (value); }
} // namespace

VelTagElem::VelTagElem (VelLane& laneToUse) : LaneElem (laneToUse), velLane (laneToUse) {}

// The offset runs from 0 at value 127 to the lane height less both margins at value 0: height 118
// and margin 9 give 100 px, so value 0 lies at y 100. Nothing is repainted here; showTag calls
// setVisible afterwards for that.
void VelTagElem::setPoserAndLabel (Poser newPoser, int laneHeight, int margin, int value)
{
    poser = newPoser;
    y = static_cast<float> (127 - value) / 127.0f * static_cast<float> (laneHeight - 2 * margin);
    label = juce::String (value);
}

// Repaints even when the flag keeps its value, because a tag that is already visible may just have
// been moved.
void VelTagElem::setVisible (bool shouldBeVisible)
{
    visible = shouldBeVisible;
    velLane.repaint();
}

juce::Rectangle<float> VelTagElem::viewBounds() const
{
    if (! visible)
        return {};
    // With y 20 the tag's top is 4; with y 10 it would be -6, so the tag goes below the point, to
    // 26. The 12 px taken from x centre the 24 px width on the position.
    const auto top = y - 16.0f < 0.0f ? y + 16.0f : y - 16.0f;
    const juce::Rectangle<float> r (roundHalfEven (lane.poserToViewX (poser) - 12.0f), roundHalfEven (top), width, 16.0f);
    return r.constrainedWithin (velLane.getLocalBounds().toFloat());
}

void VelTagElem::paint (juce::Graphics& g)
{
    if (! visible)
        return;
    const auto r = viewBounds();
    g.setColour (juce::Colour (0x99ffffff));
    g.fillRoundedRectangle (r, 3.0f);
    g.setColour (textColour);
    gfx::setFont (g, gfx::FontStyle::LaneLabel);
    g.drawText (label, r, juce::Justification::centred, true);
}

// The listener is registered on the staffTree member because JUCE ties listeners to one ValueTree
// object, not to the shared data; a temporary from getValueTree() would lose it at once.
VelLane::VelLane (Staff staffToShow, LaneContext laneContext, IOxtScore& toolsToUse)
    : Lane (std::move (laneContext)), staff (std::move (staffToShow)), staffTree (staff.getValueTree()), tools (toolsToUse), tag (*this)
{
    addObject (tag);
    staffTree.addListener (this);
}

// The tag is a member and dies before the Lane base, so it must leave the base's objects here.
VelLane::~VelLane()
{
    staffTree.removeListener (this);
    removeObject (tag);
}

template <typename Fn>
void VelLane::forEachNote (Fn&& fn) const
{
    for (const auto& child : staff.getNoteListSt())
        if (child.hasType (ids::NOTE))
            fn (Note (child));
}

int VelLane::getRollNoteGlobalPos (const Note& note) const
{
    return poserToTicks (note.getBarId(), note.isWritten() ? note.getCalcSoundPos() : note.getPos());
}

float VelLane::stickX (const Note& note) const
{
    return tickPositionToViewX (getRollNoteGlobalPos (note));
}

// Both edges count: a stick at x 100 is hit from 100 to 120.
VelHit VelLane::classifyHit (float x) const
{
    VelHit hit;
    forEachNote ([&] (const Note& note)
                 {
        const auto sx = stickX (note);
        if (hit.kind == 0 && x >= sx && x <= sx + hitWidth)
            hit.kind = 1; });
    return hit;
}

// Groups the hits by tick. Sticks closer than 20 px can both answer: with sticks at 100 and 112, x
// 115 finds the notes of both positions. The trees share their data with the staff, so writing to
// them changes the notes themselves.
std::map<int, std::vector<juce::ValueTree>> VelLane::findNotesAtViewX (float x) const
{
    std::map<int, std::vector<juce::ValueTree>> found;
    forEachNote ([&] (const Note& note)
                 {
        const auto sx = stickX (note);
        if (x >= sx && x <= sx + hitWidth)
            found[getRollNoteGlobalPos (note)].push_back (note.getValueTree()); });
    return found;
}

// Counts all notes of the staff, hit or not. A chord of three with one note selected gives count 3
// and selected 1 at its tick.
std::map<int, PositionSelectionState> VelLane::buildPositionSelectionMap() const
{
    std::map<int, PositionSelectionState> positions;
    forEachNote ([&] (const Note& note)
                 {
        auto& state = positions[getRollNoteGlobalPos (note)];
        ++state.count;
        state.selected += note.isSelected() ? 1 : 0; });
    return positions;
}

// With nothing selected at a position the whole chord takes the velocity; as soon as one of its
// notes is selected, only the selected ones do.
bool VelLane::shouldApplyVelocityToNote (const Note& note, const PositionSelectionState& state)
{
    return state.selected == 0 || note.isSelected();
}

// At height 100, y 25 scales to 31.75, rounds to 32 and gives 95. A y below the lane gives 0, one
// above it 127, and a height of 0 counts as 1 to avoid dividing by zero.
int VelLane::viewYToVal (int y) const
{
    const auto height = juce::jmax (1, getHeight());
    const auto v = static_cast<int> (std::nearbyint (static_cast<float> (y) / static_cast<float> (height) * 127.0f));
    if (v > 127)
        return 0;
    return juce::jmin (127, 127 - v);
}

void VelLane::showTag (Poser poser, int value)
{
    tag.setPoserAndLabel (poser, getHeight(), 9, value);
    tag.setVisible (true);
}

void VelLane::hideTag()
{
    tag.setVisible (false);
}

// The clip is cut before the first fill, since it affects only later drawing. Boxes are asked for
// in the roll's coordinates and converted back to the lane's, then widened to whole pixels so that
// a partly covered edge pixel stays clear too.
void VelLane::beforePaint (juce::Graphics& g)
{
    // The lane lies over the lower half of the roll, where its sticks rise
    // from the notes' starts through the notes drawn there: it paints
    // nothing over a note, its box, frame and name (the sticks lay over the
    // flute's D5 and E5, and "D5" read "05").
    if (rollBeneath != nullptr)
        for (const auto& box : rollBeneath->getNoteBoxes (rollBeneath->getLocalArea (this, getLocalBounds().toFloat())))
            g.excludeClipRegion (getLocalArea (rollBeneath, box).getSmallestIntegerContainer());

    paintToolHints (g);
    g.fillAll (juce::Colour (0x99000000));
    paintBarAndBeatsGrid (g);

    // Built once for the whole paint; drawStick would otherwise have to scan the staff again for
    // each stick.
    const auto positions = buildPositionSelectionMap();
    const auto width = static_cast<float> (getWidth());
    forEachNote ([&] (const Note& note)
                 {
        const auto x = stickX (note);
        if (x + stickWidth < -2.0f || x > width + 12.0f)
            return;
        drawStick (g, note, x, positions); });

    // Drawn after the sticks, because one at velocity 127 reaches y 0 and would cover this top
    // line.
    g.setColour (juce::Colour (0xff000000));
    g.fillRect (juce::Rectangle<float> (0.0f, 0.0f, width, 1.0f));
}

void VelLane::drawStick (juce::Graphics& g, const Note& note, float x, const std::map<int, PositionSelectionState>& positions)
{
    const auto h = static_cast<float> (getHeight());
    const auto& tree = note.getValueTree();

    if (note.isWritten() && ! static_cast<bool> (tree.getProperty (ids::useSoundVel, false)))
    {
        // A written note without a velocity override: a dashed mark at velocity 50.
        const float dashes[] = { 4.0f, 4.0f };
        g.setColour (juce::Colour (0xffcccccc));
        g.drawDashedLine (juce::Line<float> (x + 5.0f, h - h * 50.0f / 127.0f, x + 5.0f, h), dashes, 2, 1.0f);
        return;
    }

    // A written note's velocity is its soundVel property, a phantom's its own getVel. At height
    // 100, value 64 gives 50.4, so the stick is 50 px high and starts at y 50.
    const auto value = static_cast<float> (note.isWritten() ? static_cast<int> (tree.getProperty (ids::soundVel, 0)) : note.getVel());
    const auto xr = roundHalfEven (x);
    const auto s = roundHalfEven (value / 127.0f * h);

    g.setColour (juce::Colour (0x33000000));
    g.fillRect (juce::Rectangle<float> (xr + 1.0f, h - s + 1.0f, stickWidth, s));

    // count() guards at(), which throws for a missing key. Notes on one tick have the same x, so
    // their sticks are half transparent to let the shorter ones show through; this also replaces a
    // phantom's green.
    const auto shared = positions.count (getRollNoteGlobalPos (note)) > 0 && positions.at (getRollNoteGlobalPos (note)).count >= 2;
    auto colour = note.isPhantom() ? juce::Colour (0xff39d939) : juce::Colour (0xffff007f);
    if (shared)
        colour = juce::Colour (0xffff007f).withAlpha (0.5f);
    const juce::Rectangle<float> stick (xr, h - s, stickWidth, s);
    g.setColour (colour);
    g.fillRect (stick);
    g.setColour (note.isSelected() ? juce::Colour (0xff3fa9f5) : juce::Colour (0xff000000));
    g.drawRect (stick, 1.0f);
}

// The selection is handled first because the tool's stroke reads which notes are selected as soon
// as it starts. The hit lives on the stack, so a tool may use its pointer only during the call.
void VelLane::mouseDown (const juce::MouseEvent& e)
{
    if (const auto track = Track::fromStaff (staff))
        lanes::selectFromMouse (tools.getSelectionSvc(), *track, e.mods);
    if (tool != nullptr)
    {
        const auto hit = classifyHit (e.position.x);
        tool->handleMouseDown (e, &hit);
    }
}

void VelLane::mouseDrag (const juce::MouseEvent& e)
{
    if (tool != nullptr)
        tool->handleMouseDrag (e);
}

void VelLane::mouseUp (const juce::MouseEvent& e)
{
    if (tool != nullptr)
        tool->handleMouseUp (e);
}

// Plain moves need their own pointer, as onMouseMove belongs to VelLaneTool rather than overriding
// a Tool method.
void VelLane::mouseMove (const juce::MouseEvent& e)
{
    if (velTool != nullptr)
        velTool->onMouseMove (e);
}

// The staff's tree also reports changes of its descendants, so changes to other node types and to
// properties that are not shown are filtered out here.
void VelLane::valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property)
{
    if (tree.hasType (ids::NOTE) && Note::isShown (property))
        repaint();
}
} // namespace oxt::ve
