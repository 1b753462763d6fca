#include "tools/oxt/roll/RollGrid.h"

#include "tools/oxt/IOxtera.h"
#include "tools/oxt/model/Ids.h"
#include "tools/oxt/roll/RollGridTool.h"

#include "platform/KeyModifiers.h"

#include <cmath>

namespace oxt::roll
{
RollGrid::RollGrid (LaneContext laneContext, IOxtera& toolsToUse, TrackStyleSvc& styles, IRollPort& portToUse, Staff staffToShow, Tool* toolToUse)
    : Lane (std::move (laneContext)),
      port (portToUse),
      staff (std::move (staffToShow)),
      staffTree (staff.getValueTree()),
      tools (toolsToUse),
      trackStyles (styles),
      keyEditorState (tools.getScore().getOrCreateScoreMetaData().getOrCreateKeyEditorState()),
      keyEditorTree (keyEditorState.getValueTree()),
      tool (toolToUse)
{
    setOpaque (true);
    staffTree.addListener (this);
    keyEditorTree.addListener (this);

    if (const auto track = Track::fromStaff (staff))
    {
        trackTree = track->getValueTree();
        trackTree.addListener (&rowSelectionListener);
    }
    syncRollNotesFromTrack();
}

RollGrid::~RollGrid()
{
    trackTree.removeListener (&rowSelectionListener);
    keyEditorTree.removeListener (this);
    staffTree.removeListener (this);
    for (auto& note : rollNotes)
        removeObject (*note);
}

float RollGrid::getScrollY() const { return port.getScrollDocY(); }
float RollGrid::getKeyViewHeight() const { return port.getKeyViewHeight(); }
float RollGrid::docToViewY (float docY) const { return port.docToViewY (docY); }

int RollGrid::getLandType (const juce::Rectangle<float>& rect) const
{
    const auto height = static_cast<float> (getHeight());
    if (getHeight() < endBandThreshold)
        return 1;
    if (rect.getBottom() < 4.5f)
        return 0;
    if (rect.getY() > height - 4.5f)
        return 2;
    return 1;
}

void RollGrid::syncRollNotesFromTrack()
{
    const auto list = staff.getOrCreateNoteListSt();

    for (auto it = rollNotes.begin(); it != rollNotes.end();)
    {
        const auto node = (*it)->getNote().getValueTree();
        if (! node.isValid() || node.getParent() != list)
        {
            removeObject (**it);
            it = rollNotes.erase (it);
        }
        else
            ++it;
    }

    for (const auto& child : list)
        if (child.hasType (ids::NOTE))
            addRollNote (Note (child));
}

void RollGrid::addRollNote (Note note)
{
    for (const auto& existing : rollNotes)
        if (existing->getNote().getValueTree() == note.getValueTree())
            return;

    rollNotes.push_back (std::make_unique<RollNote> (*this, note));
    addObject (*rollNotes.back());
}

EffectiveTrackStyle RollGrid::getTrackStyle() const
{
    return trackStyles.resolve (staff);
}

RollHitResult RollGrid::classifyHit (float x, float y)
{
    RollHitResult hit;
    hit.staff = staff;

    auto* element = getObjectUnderMouse (x, y);
    for (const auto& note : rollNotes)
    {
        if (note.get() != element)
            continue;

        const auto b = note->viewBounds();
        hit.note = note.get();
        if (x <= b.getX() + 10.0f)
            hit.kind = RollHitResult::NoteStart;
        else if (x >= b.getRight() - 10.0f)
            hit.kind = RollHitResult::NoteEnd;
        else
            hit.kind = RollHitResult::NoteBody;
        break;
    }
    return hit;
}

void RollGrid::selectNotesWithinRect (const juce::Rectangle<float>& rect, bool add)
{
    auto& selection = tools.getSelectionSvc();
    for (const auto& rollNote : rollNotes)
    {
        const auto note = rollNote->getNote();
        if (rollNote->getViewBounds().intersects (rect) && ! rect.isEmpty())
            selection.setSelected (note, true);
        else if (! add && note.isSelected())
            selection.setSelected (note, false);
    }
}

void RollGrid::beforePaint (juce::Graphics& g)
{
    const auto width = static_cast<float> (getWidth());
    const auto height = static_cast<float> (getHeight());
    const bool rowSelected = trackTree.isValid() && static_cast<bool> (trackTree.getProperty (ids::selected, false));

    auto whiteKey = juce::Colour (0xffe6e6e6);
    auto blackKey = juce::Colour (172, 161, 178);
    if (rowSelected)
    {
        whiteKey = whiteKey.brighter (0.12f);
        blackKey = blackKey.brighter (0.12f);
    }

    g.fillAll (whiteKey);
    const auto keyHeight = getKeyViewHeight();
    for (int i = 0; i < 128; ++i)
    {
        const auto pitchClass = (127 - i) % 12;
        const auto y = docToViewY (static_cast<float> (i) * natKeyHeight);
        if (pitchClass == 1 || pitchClass == 3 || pitchClass == 6 || pitchClass == 8 || pitchClass == 10)
        {
            g.setColour (blackKey);
            g.fillRect (juce::Rectangle<float> (0.0f, y, width, keyHeight));
        }
        else if (pitchClass == 4 || pitchClass == 11)
        {
            // The E-F and B-C boundaries.
            g.setColour (juce::Colours::grey);
            g.drawLine (0.0f, y, width, y, 1.0f);
        }
    }

    paintBarAndBeatsGrid (g);
    paintSnapGrid (g);

    const auto scoreEnd = getScoreViewRight();
    g.setColour (getBackgroundThemeColors().barLine);
    g.fillRect (juce::Rectangle<float> (scoreEnd, 0.0f, 2.0f, height));

    if (getHeight() >= endBandThreshold)
    {
        g.setColour (juce::Colours::black);
        g.fillRect (juce::Rectangle<float> (0.0f, 0.0f, width, 9.0f));
        g.fillRect (juce::Rectangle<float> (0.0f, height - 9.0f, width, 9.0f));
    }

    if (width > scoreEnd)
    {
        g.setColour (juce::Colour (0xcc000000));
        g.fillRect (juce::Rectangle<float> (scoreEnd, 0.0f, width - scoreEnd, height));
    }

    g.setGradientFill (juce::ColourGradient (juce::Colour (0x44000000), 0.0f, 0.0f, juce::Colours::transparentBlack, 0.0f, 8.0f, false));
    g.fillRect (juce::Rectangle<float> (0.0f, 0.0f, width, 8.0f));

    paintToolHints (g);
}

void RollGrid::wheelScroll (const juce::ModifierKeys& mods, float deltaY)
{
    const auto keys = platform::toKitModifiers (mods);
    if (! keys.shift && ! keys.control)
    {
        const auto step = static_cast<float> (std::nearbyint ((static_cast<float> (getHeight()) / 5.0f) / port.getZoomY()));
        port.setScrollDocY (port.getScrollDocY() + (deltaY > 0.0f ? -step : step));
    }
    port.callRepaint();
}

void RollGrid::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    // Not passed on: the enclosing views must not scroll as well.
    wheelScroll (e.mods, wheel.deltaY);
}

RollGridTool* RollGrid::rollTool() const
{
    return dynamic_cast<RollGridTool*> (tool);
}

void RollGrid::mouseDown (const juce::MouseEvent& e)
{
    auto hit = classifyHit (e.position.x, e.position.y);
    if (tool != nullptr)
        tool->handleMouseDown (e, &hit);
    if (auto* roll = rollTool())
        roll->updateCursor (e, hit);
}

void RollGrid::mouseDrag (const juce::MouseEvent& e)
{
    const auto hit = classifyHit (e.position.x, e.position.y);
    if (auto* roll = rollTool())
        roll->handleMouseDrag (e, hit);
}

void RollGrid::mouseUp (const juce::MouseEvent& e)
{
    if (tool != nullptr)
        tool->handleMouseUp (e);
    if (auto* roll = rollTool())
        roll->updateCursor (e, classifyHit (e.position.x, e.position.y));
}

void RollGrid::mouseMove (const juce::MouseEvent& e)
{
    if (auto* roll = rollTool())
        roll->updateCursor (e, classifyHit (e.position.x, e.position.y));
}

void RollGrid::mouseEnter (const juce::MouseEvent& e)
{
    mouseMove (e);
}

void RollGrid::valueTreeChildAdded (juce::ValueTree&, juce::ValueTree& child)
{
    if (child.hasType (ids::NOTE))
        syncRollNotesFromTrack();
}

void RollGrid::valueTreeChildRemoved (juce::ValueTree&, juce::ValueTree& child, int)
{
    if (child.hasType (ids::NOTE))
        syncRollNotesFromTrack();
}

void RollGrid::valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier&)
{
    if (tree.hasType (ids::NOTE) || tree.hasType (ids::SNAP_SETTINGS))
        repaint();
}

void RollGrid::RowSelectionListener::valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property)
{
    if (tree == grid.trackTree && property == ids::selected)
        grid.repaint();
}
} // namespace oxt::roll
