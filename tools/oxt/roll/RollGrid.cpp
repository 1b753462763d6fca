/*
 * Shows one staff as a piano roll: it mirrors the staff's NOTE children as RollNote elements,
 * paints them over the key, bar and snap background, and hands mouse events to the current tool.
 * Tree callbacks keep the elements matched to the note list. For speed the notes are also indexed
 * by start tick in byStart, which column queries use for painting and lasso selection. Bar changes
 * only mark the spans stale; the next column query recomputes them and sorts the index before it
 * searches.
 */
#include "tools/oxt/roll/RollGrid.h"

#include "music/MidiUtils.h"
#include "platform/KeyModifiers.h"
#include "tools/oxt/iface/IOxtScore.h"
#include "tools/oxt/model/Bar.h"
#include "tools/oxt/model/Ids.h"
#include "tools/oxt/model/Note.h"
#include "tools/oxt/model/SnapSettings.h"
#include "tools/oxt/roll/RollGridTool.h"
#include "ui/gfx/FontStyle.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <tuple>

namespace oxt::roll
{
namespace
{
    // The order number breaks ties between notes that start together, so no two notes compare
    // equal and a binary search can land on one exact note.
    bool startsBefore (const RollNote* a, const RollNote* b)
    {
        return std::make_tuple (a->getSpanStart(), a->order) < std::make_tuple (b->getSpanStart(), b->order);
    }

    // The tree of the track that holds the staff, or none.
    juce::ValueTree trackTreeOf (const Staff& staff)
    {
        const auto track = Track::fromStaff (staff);
        return track ? track->getValueTree() : juce::ValueTree();
    }
} // namespace

RollGrid::RollGrid (LaneContext laneContext, IOxtScore& toolsToUse, TrackStyleSvc& styles, IRollPort& portToUse, Staff staffToShow, Tool* toolToUse)
    : Lane (std::move (laneContext)),
      port (portToUse),
      staff (std::move (staffToShow)),
      staffTree (staff.getValueTree()),
      tools (toolsToUse),
      trackStyles (styles),
      keyEditorState (tools.getScore().getOrCreateScoreMetaData().getOrCreateKeyEditorState()),
      keyEditorTree (keyEditorState.getValueTree()),
      tool (toolToUse),
      rowSelected (trackTreeOf (staff), ids::selected, false, [this] (bool) { repaint(); })
{
    // Painting fills the whole clip with the key colour first, so nothing behind the grid needs
    // drawing.
    setOpaque (true);
    staffTree.addListener (this);
    keyEditorTree.addListener (this);
    scoreTree = getLaneScore().getValueTree();
    // Bar events go to a listener object of their own, which keeps them apart from the grid's own
    // callbacks for the staff and the key editor state.
    scoreTree.addListener (&barListener);
    syncRollNotesFromTrack();
}

RollGrid::~RollGrid()
{
    // Listeners go first, so no tree event reaches the grid while it is being taken down. Each
    // note is then taken out of the lane before its owner, rollNotes, destroys it.
    scoreTree.removeListener (&barListener);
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
    return landTypeAt (rect, getHeight());
}

// Matches the elements to the list in two steps: notes whose node is gone or has moved to another
// parent are dropped, then NOTE children without an element get one. Elements that still fit are
// kept, along with their order numbers.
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
        // When the hint is right, the walk costs one comparison per note; indexOf searches from
        // the start of the list. After a match at 4 the next note is tried at 5.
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

// Tries the hinted place first, then searches from the back. A hint out of range is harmless, and
// -1 means that the node has no element here.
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
    // Adding a node that already has an element does nothing. The last place is the hint because a
    // repeated call would find the note there.
    if (findRollNote (note.getValueTree(), static_cast<int> (rollNotes.size()) - 1) < 0)
        appendRollNote (std::move (note));
}

void RollGrid::appendRollNote (Note note)
{
    auto* rollNote = rollNotes.emplace_back (std::make_unique<RollNote> (*this, std::move (note))).get();
    // The counter only goes up, so order keeps telling which element was made first, even after
    // removals.
    rollNote->order = nextOrder++;
    if (rollNote->isSelected())
        selectedNotes.insert (rollNote);
    // An upper bound, not the exact maximum: removing the longest note leaves it as it is, which
    // only makes a column search start a little earlier.
    longestSpan = std::max (longestSpan, rollNote->getSpanTicks());

    // Appended at its place when the index is in order and the note goes
    // last (as when a staff is read in time order); else sorted when next asked.
    if (indexSorted && ! spansStale && ! byStart.empty() && startsBefore (rollNote, byStart.back()))
        indexSorted = false;
    byStart.push_back (rollNote);
    addObject (*rollNote);
}

// Unhooks the note from the lane, the selection set and the index before the final erase destroys
// it, since all three hold bare pointers. Returns the iterator after it, so a loop can go on.
std::vector<std::unique_ptr<RollNote>>::iterator RollGrid::removeRollNote (std::vector<std::unique_ptr<RollNote>>::iterator it)
{
    auto* rollNote = it->get();
    removeObject (*rollNote);
    selectedNotes.erase (rollNote);

    auto at = byStart.end();
    // The binary search needs an index in order with spans up to date. Otherwise, or when it
    // misses, the linear search below finds the note.
    if (indexSorted && ! spansStale)
        at = std::lower_bound (byStart.begin(), byStart.end(), rollNote, startsBefore);
    if (at == byStart.end() || *at != rollNote)
        at = std::find (byStart.begin(), byStart.end(), rollNote);
    if (at != byStart.end())
        byStart.erase (at);

    return rollNotes.erase (it);
}

// Moves one note to its new place in the index after its span has changed. The caller passes the
// start it had before, because the note itself already reports the new one.
void RollGrid::rollNoteSpanChanged (RollNote& note, int oldStart)
{
    longestSpan = std::max (longestSpan, note.getSpanTicks());
    // With the index already due for sorting, moving one note would be wasted work.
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
    // Without the moved note the rest is in order again, which upper_bound needs.
    byStart.insert (std::upper_bound (byStart.begin(), byStart.end(), &note, startsBefore), &note);
}

void RollGrid::rollNoteSelectionChanged (RollNote& note)
{
    if (note.isSelected())
        selectedNotes.insert (&note);
    else
        selectedNotes.erase (&note);
}

// Only marks what depends on the bars, so a run of bar edits costs one recomputation. The spans
// are renewed by the next column query and the score's length by the next collectBackground.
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
    // Starting from 0 makes the bound exact again, as every span is measured anew.
    longestSpan = 0;
    for (const auto& note : rollNotes)
    {
        note->refreshSpan();
        longestSpan = std::max (longestSpan, note->getSpanTicks());
    }
    // New spans can change which note starts first, so the old order can't be relied on.
    indexSorted = false;
}

void RollGrid::sortIndex() const
{
    // Spans come first, because the sort compares them and a refresh marks the index unsorted.
    refreshStaleSpans();
    if (! indexSorted)
    {
        std::sort (byStart.begin(), byStart.end(), startsBefore);
        indexSorted = true;
    }
}

// Returns the notes whose ticks come near the columns, in the order they were made. It can include
// some just outside, so callers that need an exact answer test the rectangles themselves. The two
// x values may come in either order.
std::vector<RollNote*> RollGrid::getRollNotesInColumns (float x0, float x1) const
{
    sortIndex();

    // A rectangle is its span at the zoom, rounded, at least 3 pixels wide:
    // 4 pixels and a tick more on each side keep every note that meets.
    const auto ticksAt = [this] (float x, double margin)
    {
        const auto t = static_cast<double> (viewXToTicks (x)) + margin;
        // The clamp comes before the cast, since converting a double beyond the integer's range is
        // undefined. Its limits also leave room to subtract longestSpan.
        return static_cast<juce::int64> (std::clamp (t, -4.0e12, 4.0e12));
    };
    const auto pixel = static_cast<double> (viewWidthToTicks (1.0f));
    // At 10 ticks per pixel the margin is 4 * 10 + 1 = 41 ticks on each side.
    const auto t0 = ticksAt (std::min (x0, x1), -4.0 * pixel - 1.0);
    const auto t1 = ticksAt (std::max (x0, x1), 4.0 * pixel + 1.0);

    // A note that starts before t0 - longestSpan must end before t0. With t0 at 1000 and a longest
    // span of 480, one starting at 519 ends at 999, so the walk can begin at 520.
    const auto first = std::partition_point (byStart.begin(), byStart.end(), [&] (const RollNote* n)
                                             { return n->getSpanStart() < t0 - longestSpan; });
    std::vector<RollNote*> found;
    for (auto it = first; it != byStart.end() && (*it)->getSpanStart() <= t1; ++it)
        if (juce::int64 { (*it)->getSpanStart() } + std::max (0, (*it)->getSpanTicks()) >= t0)
            found.push_back (*it);

    // The index is in time order; callers get creation order back, so overlapping notes are
    // stacked the same way at each paint.
    std::sort (found.begin(), found.end(), [] (const RollNote* a, const RollNote* b)
               { return a->order < b->order; });
    return found;
}

// Answers from the note index while the lane holds nothing but notes. A differing count means that
// other elements were added, which the index doesn't know, so the lane's own search takes over.
std::vector<LaneElem*> RollGrid::getObjectsInColumns (float x0, float x1) const
{
    // The roll's only elements are its notes.
    if (getObjects().size() != rollNotes.size())
        return Lane::getObjectsInColumns (x0, x1);

    const auto notes = getRollNotesInColumns (x0, x1);
    return { notes.begin(), notes.end() };
}

// Lays out a pitch's name once for each note size and keeps it, relative to the note's top left
// corner, so notes of equal pitch and size share it. The reference holds only until a later call
// empties the cache.
const RollGrid::NoteName& RollGrid::getNoteName (int pitch, float width, float height)
{
    if (! noteNameFont)
        noteNameFont = gfx::getFont (gfx::FontStyle::NoteName);

    const auto key = std::make_tuple (pitch, width, height);
    auto found = noteNameLayouts.find (key);
    if (found == noteNameLayouts.end())
    {
        // Widths and heights vary little within a roll; a zoom brings new ones.
        if (noteNameLayouts.size() >= 1024)
            noteNameLayouts.clear();

        NoteName name;
        name.layout.addLineOfText (*noteNameFont, utils::midi::pitchToNoteName (static_cast<juce::int8> (pitch)), 0.0f, 0.0f);
        // A name wider than its note is narrowed to fit, down to half its
        // width; past that it is left out. Cut to its first letters it read
        // as another note ("F" for F5).
        if (const auto lineWidth = name.layout.getBoundingBox (0, -1, false).getRight(); lineWidth > width)
        {
            // A name 20 wide in a note 12 wide is squeezed to 0.6 of its width, as its half, 10,
            // still fits; in a note 9 wide it is dropped.
            if (lineWidth * 0.5f <= width)
                name.layout.stretchRangeOfGlyphs (0, name.layout.getNumGlyphs(), width / lineWidth);
            else
                name.layout.clear();
        }
        name.layout.justifyGlyphs (0, name.layout.getNumGlyphs(), 0.0f, 0.0f, width, height, juce::Justification::centredLeft);
        // The glyphs' boxes, and a little more for outlines that overshoot
        // them and for the smoothing of their edges.
        if (name.layout.getNumGlyphs() > 0)
            name.inks = name.layout.getBoundingBox (0, -1, true).expanded (3.0f);
        found = noteNameLayouts.emplace (key, std::move (name)).first;
    }
    return found->second;
}

juce::Rectangle<float> RollGrid::getNoteNameInks (int pitch, juce::Rectangle<float> area)
{
    return getNoteName (pitch, area.getWidth(), area.getHeight()).inks + area.getPosition();
}

std::vector<juce::Rectangle<float>> RollGrid::getNoteNameBoxes (juce::Rectangle<float> area)
{
    std::vector<juce::Rectangle<float>> boxes;
    const auto view = getRollView();
    // The column query lets near misses through and ignores height, so each box is tested against
    // the area itself.
    for (auto* note : getRollNotesInColumns (area.getX(), area.getRight()))
        if (const auto inks = note->nameInksIn (view); ! inks.isEmpty() && inks.intersects (area))
            boxes.push_back (inks);
    return boxes;
}

std::vector<juce::Rectangle<float>> RollGrid::getNoteBoxes (juce::Rectangle<float> area)
{
    std::vector<juce::Rectangle<float>> boxes;
    const auto view = getRollView();
    for (auto* note : getRollNotesInColumns (area.getX(), area.getRight()))
        if (const auto drawn = note->drawnBoundsIn (view); ! drawn.isEmpty() && drawn.intersects (area))
            boxes.push_back (drawn);
    return boxes;
}

void RollGrid::drawNoteName (juce::Graphics& g, int pitch, juce::Rectangle<float> area)
{
    const auto& name = getNoteName (pitch, area.getWidth(), area.getHeight());
    // Tests the kept box against the clip first, so a name outside the band being painted costs no
    // glyph drawing.
    if (name.inks.isEmpty() || ! g.getInternalContext().clipRegionIntersects ((name.inks + area.getPosition()).getSmallestIntegerContainer()))
        return;
    name.layout.draw (g, juce::AffineTransform::translation (area.getX(), area.getY()));
}

// Draws a one-pixel rounded frame, from a kept image where that gives the same pixels and as a
// direct stroke elsewhere.
void RollGrid::drawNoteOutline (juce::Graphics& g, juce::Rectangle<float> r, juce::Colour colour)
{
    const auto stroke = [colour] (juce::Graphics& target, juce::Rectangle<float> area)
    {
        target.setColour (colour);
        // The half-pixel inset puts the middle of the line on pixel centres, so it stays inside
        // the rectangle and covers one whole pixel along the straight sides.
        target.drawRoundedRectangle (area.getX() + 0.5f, area.getY() + 0.5f, area.getWidth() - 1.0f, area.getHeight() - 1.0f, 1.0f, 1.0f);
    };

    const auto whole = r.withPosition (std::round (r.getX()), std::round (r.getY()));
    const auto w = static_cast<int> (r.getWidth());
    const auto h = static_cast<int> (r.getHeight());
    // A copy matches the stroke only on whole pixels at scale 1; a rectangle at x 10.5 would have
    // its edges smoothed differently. The size limit keeps huge outlines out of the cache.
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

        // Cleared to transparent, so that only the outline itself is blended over the note.
        juce::Image image (juce::Image::ARGB, w, h, true, juce::SoftwareImageType());
        {
            juce::Graphics ig (image);
            stroke (ig, { 0.0f, 0.0f, r.getWidth(), r.getHeight() });
        }
        found = noteOutlines.emplace (key, std::move (image)).first;
    }

    // The kept outline as the fill of its own rectangle: the same blend of
    // each pixel as drawImageAt, without an edge table built for each note.
    const auto x = static_cast<int> (r.getX());
    const auto y = static_cast<int> (r.getY());
    // The translation sets the image's corner on the rectangle's; without it the fill would be
    // placed from the origin.
    g.setFillType (juce::FillType (found->second, juce::AffineTransform::translation (static_cast<float> (x), static_cast<float> (y))));
    g.fillRect (x, y, w, h);
}

EffectiveTrackStyle RollGrid::getTrackStyle() const
{
    return trackStyles.resolve (staff);
}

// Tells which note lies under a point and which part of it, the outer 10 pixels on each side being
// the handles. With no note there, hit.note and hit.kind keep their defaults and only the staff is
// set.
RollHitResult RollGrid::classifyHit (float x, float y)
{
    RollHitResult hit;
    hit.staff = staff;

    if (auto* note = dynamic_cast<RollNote*> (getObjectUnderMouse (x, y)); note != nullptr)
    {
        const auto b = note->viewBounds();
        hit.note = note;
        // The start is tested first, so it wins where the handles overlap. In a note from 100 to
        // 112, x 105 is NoteStart and 111 is NoteEnd.
        if (x <= b.getX() + 10.0f)
            hit.kind = RollHitResult::NoteStart;
        else if (x >= b.getRight() - 10.0f)
            hit.kind = RollHitResult::NoteEnd;
        else
            hit.kind = RollHitResult::NoteBody;
    }
    return hit;
}

// Selects the notes that meet the rectangle and, without add, deselects the others. An empty
// rectangle meets none, so without add it clears this roll's selection.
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
        // The notes to clear are gathered before the first setSelected, because
        // rollNoteSelectionChanged edits selectedNotes and that must not happen during this loop.
        for (auto* rollNote : selectedNotes)
            if (! staying.contains (rollNote))
                leaving.push_back (rollNote);
        // A set of pointers has no meaningful order; sorting makes the deselections run in the
        // notes' own order.
        std::sort (leaving.begin(), leaving.end(), [] (const RollNote* a, const RollNote* b)
                   { return a->order < b->order; });
    }

    auto& selection = tools.getSelectionSvc();
    for (auto* rollNote : leaving)
        selection.setSelected (rollNote->getNote(), false);
    for (auto* rollNote : meeting)
        selection.setSelected (rollNote->getNote(), true);
}

// A snapshot of scroll, zoom and size. It doesn't follow later changes, so take a new one for each
// paint or query.
RollView RollGrid::getRollView() const
{
    return { getTickMapping(), port.getScrollDocY(), port.getZoomY(), getKeyViewHeight(), getNatKeyHeight(), getHeight() };
}

int RollGrid::landTypeAt (const juce::Rectangle<float>& rect, int height)
{
    if (height < endBandThreshold)
        return 1;
    if (rect.getBottom() < 4.5f)
        return 0;
    if (rect.getY() > static_cast<float> (height) - 4.5f)
        return 2;
    return 1;
}

void RollGrid::paint (juce::Graphics& g)
{
    // Elements other than notes: the lane's own walk.
    if (getObjects().size() != rollNotes.size())
    {
        Lane::paint (g);
        return;
    }

    // The view, the track's colour and each note's rectangle are read once
    // for the whole paint; a note is painted in every band its rectangle, its
    // selection frame or its written-position bar may reach.
    const auto view = getRollView();
    const auto trackColour = getTrackStyle().backgroundColor;
    notesToPaint.clear();
    const auto area = getLocalBounds().toFloat().expanded (2.0f);
    if (! area.isEmpty())
        for (auto* note : getRollNotesInColumns (area.getX(), area.getRight()))
            if (const auto b = note->viewBoundsIn (view); b.getWidth() > 0.0f && b.getHeight() > 0.0f && b.intersects (area))
            {
                const auto reach = note->paintBoundsIn (view);
                notesToPaint.push_back ({ note, reach.getY(), reach.getBottom() });
            }

    // Must run before the bands, which only read the list of fills built here.
    collectBackground();
    forEachBand (g, [&] (float top, float bottom)
                 {
        paintBackgroundBand (g, top, bottom);
        // Hints go between background and notes in each band, so the notes cover them.
        paintToolHints (g);
        for (const auto& shown : notesToPaint)
            if (shown.top < bottom && shown.bottom > top)
                shown.note->paintIn (g, view, trackColour); });

    // Runs once the bands are done, with the full clip restored, so what it draws lies over all
    // the notes.
    afterPaint (g);
}

void RollGrid::beforePaint (juce::Graphics& g)
{
    collectBackground();
    forEachBand (g, [&] (float top, float bottom)
                 { paintBackgroundBand (g, top, bottom); });
    paintToolHints (g);
}

// Calls fn for strips of the clip from top to bottom, each with the clip narrowed to it. With a
// band height of 64, a clip from 10 to 150 gives 10 to 74, 74 to 138 and 138 to 150.
template <typename Fn>
void RollGrid::forEachBand (juce::Graphics& g, Fn&& fn)
{
    // Band by band, each kept in the cache while everything crossing it is
    // drawn: the grid's one-pixel columns and the notes would otherwise each
    // walk the whole image anew. Every pixel gets the same fills in the same
    // order as when each is drawn over the whole view.
    const auto clip = g.getClipBounds();
    for (auto top = clip.getY(); top < clip.getBottom(); top += paintBandHeight)
    {
        const auto bottom = std::min (top + paintBandHeight, clip.getBottom());
        // Restores the clip after each band; without it the next strip would be cut from the last
        // one and be empty.
        juce::Graphics::ScopedSaveState saved (g);
        g.reduceClipRegion (clip.getX(), top, clip.getWidth(), bottom - top);
        fn (static_cast<float> (top), static_cast<float> (bottom));
    }
}

// Builds the background as a list of coloured rectangles, so each band can replay it without
// working out the layout again. Later fills cover earlier ones, so the order of the steps matters.
void RollGrid::collectBackground()
{
    const auto width = static_cast<float> (getWidth());
    const auto height = static_cast<float> (getHeight());

    whiteKeyColour = juce::Colour (0xffe6e6e6);
    auto blackKey = juce::Colour (172, 161, 178);
    if (rowSelected)
    {
        whiteKeyColour = whiteKeyColour.brighter (0.12f);
        blackKey = blackKey.brighter (0.12f);
    }

    // The background's fills in their order, over the white of the keys.
    backgroundFills.clear();
    const auto keyHeight = getKeyViewHeight();
    for (int i = 0; i < 128; ++i)
    {
        // Row 0 is the top one and shows pitch 127, so rows count down in pitch: row 7 is pitch
        // 120, a C.
        const auto pitchClass = (127 - i) % 12;
        const auto y = docToViewY (static_cast<float> (i) * natKeyHeight);
        if (pitchClass == 1 || pitchClass == 3 || pitchClass == 6 || pitchClass == 8 || pitchClass == 10)
            backgroundFills.push_back ({ juce::Rectangle<float> (0.0f, y, width, keyHeight), blackKey });
        else if (pitchClass == 4 || pitchClass == 11) // the E-F and B-C boundaries
            backgroundFills.push_back ({ juce::Rectangle<float> (0.0f, y - 0.5f, width, 1.0f), juce::Colours::grey });
    }

    collectBarAndBeatsGrid (backgroundFills);
    collectSnapGrid (backgroundFills);

    // Kept between paints and worked out again only after barsChanged has cleared it.
    if (! totalTicks)
        totalTicks = getLaneScore().getTotalTicks();
    const auto scoreEnd = tickPositionToViewX (*totalTicks);
    backgroundFills.push_back ({ juce::Rectangle<float> (scoreEnd, 0.0f, 2.0f, height), getBackgroundThemeColors().barLine });

    // The same threshold as in landTypeAt, so the bands are drawn just when a rectangle can land
    // in them.
    if (getHeight() >= endBandThreshold)
    {
        backgroundFills.push_back ({ juce::Rectangle<float> (0.0f, 0.0f, width, 9.0f), juce::Colours::black });
        backgroundFills.push_back ({ juce::Rectangle<float> (0.0f, height - 9.0f, width, 9.0f), juce::Colours::black });
    }

    // Added last, so the part beyond the score's end is darkened together with its grid lines and
    // end bands.
    if (width > scoreEnd)
        backgroundFills.push_back ({ juce::Rectangle<float> (scoreEnd, 0.0f, width - scoreEnd, height), juce::Colour (0xcc000000) });
}

// Replays the fills that touch one band. The pixel of slack on either side keeps fills with
// fractional edges, whose smoothing can reach into the next row.
void RollGrid::paintBackgroundBand (juce::Graphics& g, float top, float bottom)
{
    // A fill reaches the band's pixels only when it meets their rows.
    const auto meets = [&] (const juce::Rectangle<float>& r)
    { return r.getY() < bottom + 1.0f && r.getBottom() > top - 1.0f; };

    g.fillAll (whiteKeyColour);
    for (const auto& fill : backgroundFills)
    {
        if (meets (fill.area))
        {
            g.setColour (fill.colour);
            g.fillRect (fill.area);
        }
    }

    // The shadow under the top edge.
    if (const juce::Rectangle<float> shadow (0.0f, 0.0f, static_cast<float> (getWidth()), 8.0f); meets (shadow))
    {
        // The gradient is set in the view's coordinates, not the band's, so it would run on
        // unbroken across a band edge.
        g.setGradientFill (juce::ColourGradient (juce::Colour (0x44000000), 0.0f, 0.0f, juce::Colours::transparentBlack, 0.0f, 8.0f, false));
        g.fillRect (shadow);
    }
}

// Scrolls by a fifth of the visible height, turned into document units. With shift or control held
// the position stays, but the repaint is still asked for.
void RollGrid::wheelScroll (const juce::ModifierKeys& mods, float deltaY)
{
    const auto keys = platform::toKitModifiers (mods);
    if (! keys.shift && ! keys.control)
    {
        // At a height of 500 and a zoom of 2 the step is 500 / 5 / 2 = 50 document units, so the
        // view moves by 100 pixels.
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

// Null when no tool is set or when it is of another kind. Such a tool still gets mouse down and
// up, but no drags and no cursor updates.
RollGridTool* RollGrid::rollTool() const
{
    return dynamic_cast<RollGridTool*> (tool);
}

void RollGrid::mouseDown (const juce::MouseEvent& e)
{
    auto hit = classifyHit (e.position.x, e.position.y);
    // The tool gets the hit by pointer and may change it; the cursor update then works with what
    // the tool left.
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
    // Classified anew, since the gesture may have moved or resized what lies under the mouse.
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

// Repaints only for properties that alter the picture, so other edits to the trees cost nothing
// here.
void RollGrid::valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property)
{
    if ((tree.hasType (ids::NOTE) && Note::isShown (property)) || (tree.hasType (ids::SNAP_SETTINGS) && SnapSettings::isSetting (property)))
        repaint();
}

void RollGrid::BarListener::valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property)
{
    if (tree.hasType (ids::BAR) && Bar::isPlacing (property))
        grid.barsChanged();
}

void RollGrid::BarListener::valueTreeChildAdded (juce::ValueTree& parent, juce::ValueTree& child)
{
    // The parent is the bar list when one bar comes in, and the child is when a whole list does;
    // both can shift the ticks of the notes.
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

// The tree now points at other data, so all that was worked out from the old bars is dropped.
void RollGrid::BarListener::valueTreeRedirected (juce::ValueTree&)
{
    grid.barsChanged();
}
} // namespace oxt::roll
