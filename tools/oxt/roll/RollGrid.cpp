#include "tools/oxt/roll/RollGrid.h"

#include "tools/oxt/IOxtera.h"
#include "tools/oxt/model/Ids.h"
#include "tools/oxt/roll/RollGridTool.h"

#include "music/MidiUtils.h"
#include "platform/KeyModifiers.h"
#include "ui/gfx/FontStyle.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <tuple>

namespace oxt::roll
{
namespace
{
    bool startsBefore (const RollNote* a, const RollNote* b)
    {
        return std::make_tuple (a->getSpanStart(), a->order) < std::make_tuple (b->getSpanStart(), b->order);
    }
} // namespace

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
    scoreTree = getLaneScore().getValueTree();
    scoreTree.addListener (&barListener);
    syncRollNotesFromTrack();
}

RollGrid::~RollGrid()
{
    scoreTree.removeListener (&barListener);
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
            it = removeRollNote (it);
        else
            ++it;
    }

    // The notes keep the list's order unless a note was inserted before
    // others, so each is looked for first just after the one before it.
    std::vector<bool> shown (static_cast<size_t> (list.getNumChildren()), false);
    int hint = 0;
    for (const auto& rollNote : rollNotes)
    {
        const auto node = rollNote->getNote().getValueTree();
        const auto at = hint < list.getNumChildren() && list.getChild (hint) == node ? hint : list.indexOf (node);
        if (at >= 0)
        {
            shown[static_cast<size_t> (at)] = true;
            hint = at + 1;
        }
    }

    for (int i = 0; i < list.getNumChildren(); ++i)
        if (const auto child = list.getChild (i); ! shown[static_cast<size_t> (i)] && child.hasType (ids::NOTE))
            appendRollNote (Note (child));
}

int RollGrid::findRollNote (const juce::ValueTree& node, int hint) const
{
    const auto count = static_cast<int> (rollNotes.size());
    if (hint >= 0 && hint < count && rollNotes[static_cast<size_t> (hint)]->getNote().getValueTree() == node)
        return hint;
    for (int i = count; --i >= 0;)
        if (rollNotes[static_cast<size_t> (i)]->getNote().getValueTree() == node)
            return i;
    return -1;
}

void RollGrid::addRollNote (Note note)
{
    if (findRollNote (note.getValueTree(), static_cast<int> (rollNotes.size()) - 1) < 0)
        appendRollNote (std::move (note));
}

void RollGrid::appendRollNote (Note note)
{
    auto* rollNote = rollNotes.emplace_back (std::make_unique<RollNote> (*this, std::move (note))).get();
    rollNote->order = nextOrder++;
    if (rollNote->isSelected())
        selectedNotes.insert (rollNote);
    longestSpan = std::max (longestSpan, rollNote->getSpanTicks());

    // Appended at its place when the index is in order and the note goes
    // last (as when a staff is read in time order); else sorted when next asked.
    if (indexSorted && ! spansStale && ! byStart.empty() && startsBefore (rollNote, byStart.back()))
        indexSorted = false;
    byStart.push_back (rollNote);
    addObject (*rollNote);
}

std::vector<std::unique_ptr<RollNote>>::iterator RollGrid::removeRollNote (std::vector<std::unique_ptr<RollNote>>::iterator it)
{
    auto* rollNote = it->get();
    removeObject (*rollNote);
    selectedNotes.erase (rollNote);

    auto at = byStart.end();
    if (indexSorted && ! spansStale)
        at = std::lower_bound (byStart.begin(), byStart.end(), rollNote, startsBefore);
    if (at == byStart.end() || *at != rollNote)
        at = std::find (byStart.begin(), byStart.end(), rollNote);
    if (at != byStart.end())
        byStart.erase (at);

    return rollNotes.erase (it);
}

void RollGrid::rollNoteSpanChanged (RollNote& note, int oldStart)
{
    longestSpan = std::max (longestSpan, note.getSpanTicks());
    if (! indexSorted || spansStale)
    {
        indexSorted = false;
        return;
    }

    const auto before = [oldStart] (const RollNote* a, const RollNote* key)
    { return std::make_tuple (a->getSpanStart(), a->order) < std::make_tuple (oldStart, key->order); };
    // The moved note is out of order with its neighbours: look for it by its
    // old key, whose place the others still keep.
    auto at = std::lower_bound (byStart.begin(), byStart.end(), &note, [&] (const RollNote* a, const RollNote* key)
                                { return a != key && before (a, key); });
    if (at == byStart.end() || *at != &note)
        at = std::find (byStart.begin(), byStart.end(), &note);
    if (at == byStart.end())
        return;

    byStart.erase (at);
    byStart.insert (std::upper_bound (byStart.begin(), byStart.end(), &note, startsBefore), &note);
}

void RollGrid::rollNoteSelectionChanged (RollNote& note)
{
    if (note.isSelected())
        selectedNotes.insert (&note);
    else
        selectedNotes.erase (&note);
}

void RollGrid::barsChanged()
{
    spansStale = true;
    totalTicks.reset();
}

void RollGrid::refreshStaleSpans() const
{
    if (! spansStale)
        return;

    spansStale = false;
    longestSpan = 0;
    for (const auto& note : rollNotes)
    {
        note->refreshSpan();
        longestSpan = std::max (longestSpan, note->getSpanTicks());
    }
    indexSorted = false;
}

void RollGrid::sortIndex() const
{
    refreshStaleSpans();
    if (! indexSorted)
    {
        std::sort (byStart.begin(), byStart.end(), startsBefore);
        indexSorted = true;
    }
}

std::vector<RollNote*> RollGrid::getRollNotesInColumns (float x0, float x1) const
{
    sortIndex();

    // A rectangle is its span at the zoom, rounded, at least 3 pixels wide:
    // 4 pixels and a tick more on each side keep every note that meets.
    const auto ticksAt = [this] (float x, double margin)
    {
        const auto t = static_cast<double> (viewXToTicks (x)) + margin;
        return static_cast<juce::int64> (std::clamp (t, -4.0e12, 4.0e12));
    };
    const auto pixel = static_cast<double> (viewWidthToTicks (1.0f));
    const auto t0 = ticksAt (std::min (x0, x1), -4.0 * pixel - 1.0);
    const auto t1 = ticksAt (std::max (x0, x1), 4.0 * pixel + 1.0);

    const auto first = std::partition_point (byStart.begin(), byStart.end(), [&] (const RollNote* n)
                                             { return n->getSpanStart() < t0 - longestSpan; });
    std::vector<RollNote*> found;
    for (auto it = first; it != byStart.end() && (*it)->getSpanStart() <= t1; ++it)
        if (juce::int64 { (*it)->getSpanStart() } + std::max (0, (*it)->getSpanTicks()) >= t0)
            found.push_back (*it);

    std::sort (found.begin(), found.end(), [] (const RollNote* a, const RollNote* b)
               { return a->order < b->order; });
    return found;
}

std::vector<LaneElem*> RollGrid::getObjectsInColumns (float x0, float x1) const
{
    // The roll's only elements are its notes.
    if (getObjects().size() != rollNotes.size())
        return Lane::getObjectsInColumns (x0, x1);

    const auto notes = getRollNotesInColumns (x0, x1);
    return { notes.begin(), notes.end() };
}

void RollGrid::drawNoteName (juce::Graphics& g, int pitch, juce::Rectangle<float> area)
{
    if (! g.getInternalContext().clipRegionIntersects (area.getSmallestIntegerContainer()))
        return;

    if (! noteNameFont)
        noteNameFont = gfx::getFont (gfx::FontStyle { 11 });

    const auto key = std::make_tuple (pitch, area.getWidth(), area.getHeight());
    auto found = noteNameLayouts.find (key);
    if (found == noteNameLayouts.end())
    {
        // Widths and heights vary little within a roll; a zoom brings new ones.
        if (noteNameLayouts.size() >= 1024)
            noteNameLayouts.clear();

        juce::GlyphArrangement layout;
        layout.addCurtailedLineOfText (*noteNameFont, utils::midi::pitchToNoteName (static_cast<juce::int8> (pitch)), 0.0f, 0.0f, area.getWidth(), false);
        layout.justifyGlyphs (0, layout.getNumGlyphs(), 0.0f, 0.0f, area.getWidth(), area.getHeight(), juce::Justification::centredLeft);
        found = noteNameLayouts.emplace (key, std::move (layout)).first;
    }
    found->second.draw (g, juce::AffineTransform::translation (area.getX(), area.getY()));
}

void RollGrid::drawNoteOutline (juce::Graphics& g, juce::Rectangle<float> r, juce::Colour colour)
{
    const auto stroke = [colour] (juce::Graphics& target, juce::Rectangle<float> area)
    {
        target.setColour (colour);
        target.drawRoundedRectangle (area.getX() + 0.5f, area.getY() + 0.5f, area.getWidth() - 1.0f, area.getHeight() - 1.0f, 1.0f, 1.0f);
    };

    const auto whole = r.withPosition (std::round (r.getX()), std::round (r.getY()));
    const auto w = static_cast<int> (r.getWidth());
    const auto h = static_cast<int> (r.getHeight());
    const bool copyable = whole == r && static_cast<float> (w) == r.getWidth() && static_cast<float> (h) == r.getHeight()
                          && w > 0 && h > 0 && w * h <= 65536 && g.getInternalContext().getPhysicalPixelScaleFactor() == 1.0f;
    if (! copyable)
    {
        stroke (g, r);
        return;
    }

    const auto key = std::make_tuple (w, h, colour.getARGB());
    auto found = noteOutlines.find (key);
    if (found == noteOutlines.end())
    {
        if (noteOutlines.size() >= 256)
            noteOutlines.clear();

        juce::Image image (juce::Image::ARGB, w, h, true, juce::SoftwareImageType());
        {
            juce::Graphics ig (image);
            stroke (ig, { 0.0f, 0.0f, r.getWidth(), r.getHeight() });
        }
        found = noteOutlines.emplace (key, std::move (image)).first;
    }

    g.setOpacity (1.0f);
    g.drawImageAt (found->second, static_cast<int> (r.getX()), static_cast<int> (r.getY()));
}

EffectiveTrackStyle RollGrid::getTrackStyle() const
{
    return trackStyles.resolve (staff);
}

RollHitResult RollGrid::classifyHit (float x, float y)
{
    RollHitResult hit;
    hit.staff = staff;

    if (auto* note = dynamic_cast<RollNote*> (getObjectUnderMouse (x, y)); note != nullptr)
    {
        const auto b = note->viewBounds();
        hit.note = note;
        if (x <= b.getX() + 10.0f)
            hit.kind = RollHitResult::NoteStart;
        else if (x >= b.getRight() - 10.0f)
            hit.kind = RollHitResult::NoteEnd;
        else
            hit.kind = RollHitResult::NoteBody;
    }
    return hit;
}

void RollGrid::selectNotesWithinRect (const juce::Rectangle<float>& rect, bool add)
{
    // Only the notes in the rectangle's columns can meet it, and only the
    // selected ones can need clearing.
    std::vector<RollNote*> meeting;
    if (! rect.isEmpty())
        for (auto* rollNote : getRollNotesInColumns (rect.getX(), rect.getRight()))
            if (rollNote->getViewBounds().intersects (rect))
                meeting.push_back (rollNote);

    std::vector<RollNote*> leaving;
    if (! add)
    {
        const std::unordered_set<RollNote*> staying (meeting.begin(), meeting.end());
        for (auto* rollNote : selectedNotes)
            if (! staying.contains (rollNote))
                leaving.push_back (rollNote);
        std::sort (leaving.begin(), leaving.end(), [] (const RollNote* a, const RollNote* b)
                   { return a->order < b->order; });
    }

    auto& selection = tools.getSelectionSvc();
    for (auto* rollNote : leaving)
        selection.setSelected (rollNote->getNote(), false);
    for (auto* rollNote : meeting)
        selection.setSelected (rollNote->getNote(), true);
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
            g.fillRect (juce::Rectangle<float> (0.0f, y - 0.5f, width, 1.0f));
        }
    }

    paintBarAndBeatsGrid (g);
    paintSnapGrid (g);

    if (! totalTicks)
        totalTicks = getLaneScore().getTotalTicks();
    const auto scoreEnd = tickPositionToViewX (*totalTicks);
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

void RollGrid::valueTreeChildAdded (juce::ValueTree& parent, juce::ValueTree& child)
{
    if (! child.hasType (ids::NOTE))
        return;
    // A note added to a list whose every other child has its note already
    // needs no walk over the staff.
    if (parent == staff.getNoteListSt() && static_cast<int> (rollNotes.size()) + 1 == parent.getNumChildren())
        appendRollNote (Note (child));
    else
        syncRollNotesFromTrack();
}

void RollGrid::valueTreeChildRemoved (juce::ValueTree&, juce::ValueTree& child, int index)
{
    if (! child.hasType (ids::NOTE))
        return;
    // The notes follow the list's order, so the child's old index is the
    // first place to look.
    if (const auto at = findRollNote (child, index); at >= 0)
        removeRollNote (rollNotes.begin() + at);
}

void RollGrid::valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier&)
{
    if (tree.hasType (ids::NOTE) || tree.hasType (ids::SNAP_SETTINGS))
        repaint();
}

void RollGrid::BarListener::valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier&)
{
    if (tree.hasType (ids::BAR))
        grid.barsChanged();
}

void RollGrid::BarListener::valueTreeChildAdded (juce::ValueTree& parent, juce::ValueTree& child)
{
    if (parent.hasType (ids::BARLIST) || child.hasType (ids::BARLIST))
        grid.barsChanged();
}

void RollGrid::BarListener::valueTreeChildRemoved (juce::ValueTree& parent, juce::ValueTree& child, int)
{
    if (parent.hasType (ids::BARLIST) || child.hasType (ids::BARLIST))
        grid.barsChanged();
}

void RollGrid::BarListener::valueTreeChildOrderChanged (juce::ValueTree& parent, int, int)
{
    if (parent.hasType (ids::BARLIST))
        grid.barsChanged();
}

void RollGrid::BarListener::valueTreeRedirected (juce::ValueTree&)
{
    grid.barsChanged();
}

void RollGrid::RowSelectionListener::valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property)
{
    if (tree == grid.trackTree && property == ids::selected)
        grid.repaint();
}
} // namespace oxt::roll
