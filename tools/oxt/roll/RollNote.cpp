/*
 * Mirrors one note's value tree in plain fields and draws the note from them. A property change
 * reads the look and span again, tells the grid when the span or the selection changed, and asks
 * it to repaint. The rectangle comes from the span in ticks, the pitch and a RollView; painting,
 * name boxes and repaint bounds all start from it. Spans also depend on the bar, so code that
 * reads them lets the grid refresh stale ones first.
 */
#include "tools/oxt/roll/RollNote.h"

#include "tools/oxt/model/Ids.h"
#include "tools/oxt/model/NotePreviewInfo.h"
#include "tools/oxt/roll/RollGrid.h"
#include "ui/gfx/Shapes.h"

#include <cmath>

namespace oxt::roll
{
namespace
{
    // Halves go to the even neighbour in the default rounding mode: 2.5 becomes 2 and 3.5 becomes
    // 4.
    float roundHalfEven (float value) { return std::nearbyint (value); }
} // namespace

RollNote::RollNote (RollGrid& gridToUse, Note noteToShow)
    : LaneElem (gridToUse), grid (gridToUse), note (std::move (noteToShow)), tree (note.getValueTree())
{
    tree.addListener (this);
    readLook();
    syncStateLocally();
    refreshSpan();
    // Set directly, so the grid gets no selection callback for a note still being built.
    selected = note.isSelected();
}

RollNote::~RollNote()
{
    tree.removeListener (this);
}

void RollNote::syncStateLocally()
{
    // The written position and length, unaffected by a preview or a sounding offset; the painted
    // rectangle uses the span instead.
    tickPosition = lane.poserToTicks (note.getBarId(), note.getPos());
    tickDuration = note.getDur();
}

bool RollNote::refreshSpan()
{
    int start = 0;
    int ticks = 0;
    if (static_cast<bool> (tree.getProperty (ids::previewMode, false)))
    {
        // During a preview the rectangle follows previewInfo, so it can move while pos and dur
        // keep their values.
        const auto preview = NotePreviewInfo::fromString (tree[ids::previewInfo].toString());
        start = lane.poserToTicks (preview.barId, preview.pos);
        ticks = note.isWritten() ? note.getVisualTicksForSound (preview.dur) : preview.dur;
    }
    else
    {
        start = lane.poserToTicks (note.getBarId(), note.isWritten() ? note.getCalcSoundPos() : note.getPos());
        ticks = note.isWritten() ? note.getVisualSoundDurTicks() : note.getDur();
    }

    // Where the written note starts and how long its head is drawn, for the
    // bar under a note that sounds elsewhere.
    writtenStart = lane.poserToTicks (note.getBarId(), note.getPos());
    headTicks = note.isWritten() ? note.getVisualHeadDurTicks() : 0;

    // Compared before the fields are overwritten. A change of writtenStart or headTicks alone does
    // not count as a change of the span.
    const bool changed = start != spanStart || ticks != spanTicks;
    spanStart = start;
    spanTicks = ticks;
    return changed;
}

int RollNote::getSpanStart() const
{
    // Has to come before the read, since the refresh may replace spanStart.
    grid.refreshStaleSpans();
    return spanStart;
}

int RollNote::getSpanTicks() const
{
    grid.refreshStaleSpans();
    return spanTicks;
}

float RollNote::getViewX() const
{
    return lane.tickPositionToViewX (getSpanStart());
}

float RollNote::getViewWidth() const
{
    return juce::jmax (3.0f, lane.tickDurationToViewWidth (getSpanTicks()));
}

juce::Rectangle<float> RollNote::getOriginalViewBounds() const
{
    return originalViewBoundsIn (grid.getRollView());
}

juce::Rectangle<float> RollNote::viewBounds() const
{
    return viewBoundsIn (grid.getRollView());
}

juce::Rectangle<float> RollNote::originalViewBoundsIn (const RollView& view) const
{
    // Position and width are rounded separately: x 10.4 and width 5.4 give 10 and 5, so the right
    // edge is 15 although 15.8 would round to 16. With 18-unit rows, pitch 60 is row 67 and starts
    // at 1206; at scroll 1000 and zoom 2 its y is 412. Widths below 3 pixels are raised to 3.
    const auto x = view.ticks.toViewX (getSpanStart());
    const auto width = juce::jmax (3.0f, view.ticks.toViewWidth (getSpanTicks()));
    const auto y = view.docToViewY (view.keyDocHeight * static_cast<float> (127 - look.pitch));
    return { roundHalfEven (x), roundHalfEven (y), roundHalfEven (width), roundHalfEven (view.keyViewHeight) };
}

juce::Rectangle<float> RollNote::viewBoundsIn (const RollView& view) const
{
    const auto r = originalViewBoundsIn (view);
    // A mark keeps the note's x and width. In a view 200 pixels high the lower mark spans y 194 to
    // 198, 2 pixels from the edge.
    switch (RollGrid::landTypeAt (r, view.height))
    {
        case 0:
            return r.withY (2.0f).withHeight (4.0f);
        case 2:
            return r.withY (static_cast<float> (view.height) - 6.0f).withHeight (4.0f);
        default:
            return r;
    }
}

void RollNote::readLook()
{
    look.pitch = note.getPitch();
    look.phantom = note.isPhantom();
    look.written = note.isWritten();
    look.deleted = static_cast<bool> (tree.getProperty (ids::deleteRequested, false));
    look.previewing = static_cast<bool> (tree.getProperty (ids::previewMode, false));
    look.soundDiffers = note.soundDiffersFromWritten();
    // Velocity 64 when no override plays.
    const bool useSoundVel = static_cast<bool> (tree.getProperty (ids::useSoundVel, false));
    // The term falls as velocity rises: 127 gives 0, 64 gives 63 x 0.55 = 34.65 and 0 gives 69.85.
    look.lightnessTerm = useSoundVel ? (127.0f - static_cast<float> (tree.getProperty (ids::soundVel, 0))) * 0.55f : 34.65f;
    // The kept colours depend on the look, which paintIn does not compare, so they must be dropped
    // here.
    colours.reset();
}

RollNote::Colours RollNote::getColours() const
{
    return coloursFor (grid.getTrackStyle().backgroundColor);
}

RollNote::Colours RollNote::coloursFor (juce::Colour trackColour) const
{
    Colours c;
    // The preview outline wins over the selected one.
    c.outline = look.previewing ? juce::Colour (0xff00ff00) : (selected ? juce::Colour (0xff3fa9f5) : juce::Colour (0xcc000000));
    c.base = look.phantom ? juce::Colour (0xff003300) : trackColour;
    // Lightness runs from 0.35 at velocity 127 to 0.9 at velocity 0, so louder notes are darker;
    // velocity 64 gives about 0.62.
    c.fill = c.base.withLightness (look.lightnessTerm / 127.0f + 0.35f);
    c.body = look.phantom ? c.fill.withAlpha (0.5f) : c.fill;
    c.accent = look.previewing ? juce::Colours::green : c.fill;
    return c;
}

void RollNote::paint (juce::Graphics& g)
{
    paintIn (g, grid.getRollView(), grid.getTrackStyle().backgroundColor);
}

void RollNote::paintIn (juce::Graphics& g, const RollView& view, juce::Colour trackColour)
{
    if (look.deleted)
        return;

    const auto original = originalViewBoundsIn (view);
    // Judged from the original rectangle, because the one from viewBoundsIn may already be a mark
    // inside the view.
    const auto land = RollGrid::landTypeAt (original, view.height);
    const auto r = viewBoundsIn (view);
    // Kept while neither the note nor its track's colour changes.
    if (! colours || colours->trackColour != trackColour || colours->selected != selected)
    {
        const auto fresh = coloursFor (trackColour);
        colours = KeptColours { fresh, fresh.accent.brighter (0.3f), trackColour, selected };
    }
    const auto& c = colours->colours;
    const auto frame = juce::Colour (0xff3fa9f5);
    const auto overlay = juce::Colour (0x990065a3);

    // A mark gets no outline, written-position bar or name.
    if (land != 1)
    {
        g.setColour (c.accent);
        gfx::fillRoundedRect (g, r, 2.0f, true, true, true, true);
        if (selected)
        {
            g.setColour (frame);
            g.drawRect (r.expanded (1.0f), 3.0f);
            g.setColour (overlay);
            g.fillRect (r);
        }
        return;
    }

    const auto inner = r.reduced (1.0f);
    g.setColour (c.body);
    g.fillRect (inner);
    g.setColour (colours->highlight);
    g.fillRect (inner.withHeight (juce::jmin (1.0f, inner.getHeight())));

    if (selected)
    {
        // drawRect draws inwards, so one pixel of the frame lies outside r and two lie inside.
        g.setColour (frame);
        g.drawRect (r.expanded (1.0f), 3.0f);
    }

    grid.drawNoteOutline (g, r, c.outline);

    if (selected)
    {
        // Laid over the body and outline but before the name, which therefore keeps its full
        // colour.
        g.setColour (overlay);
        g.fillRect (r);
    }

    if (look.written && (look.soundDiffers || look.previewing))
    {
        // writtenStart and headTicks are read as fields below, without a getter that refreshes
        // them first.
        grid.refreshStaleSpans();
        const auto x = view.ticks.toViewX (writtenStart);
        const auto w = view.ticks.toViewWidth (headTicks);
        g.setColour (juce::Colour (0x66000000));
        g.fillRoundedRectangle (x, r.getY() + (r.getHeight() - 4.0f) / 2.0f, w, 4.0f, 4.0f);
    }

    g.setColour (juce::Colour (0xddffffff));
    grid.drawNoteName (g, look.pitch, nameArea (r));
}

juce::Rectangle<float> RollNote::nameArea (juce::Rectangle<float> r)
{
    // Clamped because a note 3 pixels wide would otherwise get a name width of -5.
    return { r.getX() + 4.0f, r.getY() + 4.0f, juce::jmax (0.0f, r.getWidth() - 8.0f), juce::jmax (0.0f, r.getHeight() - 8.0f) };
}

juce::Rectangle<float> RollNote::nameInksIn (const RollView& view) const
{
    // These conditions must match those under which paintIn draws a name, or the bounds built on
    // the result would miss it.
    if (look.deleted || RollGrid::landTypeAt (originalViewBoundsIn (view), view.height) != 1)
        return {};
    return grid.getNoteNameInks (look.pitch, nameArea (viewBoundsIn (view)));
}

// The margin is the same whether or not the note is selected, and a deleted note still gets its
// frame here, unlike in drawnBoundsIn.
juce::Rectangle<float> RollNote::paintBoundsIn (const RollView& view) const
{
    // The selection frame reaches a pixel beyond the rectangle (two more
    // for smoothing); the written-position bar stays within its rows.
    const auto frame = viewBoundsIn (view).expanded (3.0f);
    if (const auto inks = nameInksIn (view); ! inks.isEmpty())
        return frame.getUnion (inks);
    return frame;
}

juce::Rectangle<float> RollNote::drawnBoundsIn (const RollView& view) const
{
    if (look.deleted)
        return {};
    const auto box = viewBoundsIn (view).expanded (selected ? 1.0f : 0.0f);
    if (const auto inks = nameInksIn (view); ! inks.isEmpty())
        return box.getUnion (inks);
    return box;
}

juce::String RollNote::getDebugInfo() const
{
    if (note.isPhantom())
    {
        const auto idf = Note::PhantomIdf::fromString (tree[ids::phantomIdf].toString());
        return juce::String (note.getBarId()) + "." + juce::String (note.getPos()) + " | Idf:" + juce::String (idf.barId) + "." + juce::String (idf.pos);
    }
    const auto yn = [this] (const juce::Identifier& key)
    { return static_cast<bool> (tree.getProperty (key, false)) ? "Y" : "N"; };
    // A note with dur and sounding length 480 and no overrides reads "W:d480sd=480Ndlt=0Nprev=0";
    // each Y or N tells whether the override before it is in use.
    return "W:d" + juce::String (note.getDur()) + "sd=" + juce::String (note.getCalcSoundDur()) + yn (ids::useSoundDur)
           + "dlt=" + juce::String (static_cast<int> (tree.getProperty (ids::soundDelta, 0))) + yn (ids::useSoundDelta)
           + "prev=" + (static_cast<bool> (tree.getProperty (ids::previewMode, false)) ? "1" : "0");
}

void RollNote::valueTreePropertyChanged (juce::ValueTree& changed, const juce::Identifier& property)
{
    // A ValueTree listener also hears changes in child trees, which are not this note's own
    // properties.
    if (changed != tree)
        return;

    if (property == ids::selected)
    {
        // The flag is no part of the look or span, so neither is read again; paintIn notices the
        // new value and rebuilds its colours.
        if (const auto now = note.isSelected(); now != selected)
        {
            selected = now;
            grid.rollNoteSelectionChanged (*this);
        }
        grid.repaint();
        return;
    }

    readLook();

    // Any other property may move the rectangle: the pair of the preview, the
    // sounding offset and length, the tuplet scale, the bar.
    const auto oldStart = spanStart;
    syncStateLocally();
    // refreshSpan overwrites spanStart, so the grid is given the start saved before the call.
    if (refreshSpan())
        grid.rollNoteSpanChanged (*this, oldStart);

    // Pitch, velocity and deletion can change the picture while the span stays equal, so the test
    // above would not cover them.
    if (property == ids::deleteRequested || property == ids::previewMode || property == ids::previewInfo
        || property == ids::pos || property == ids::dur || property == ids::pitch || property == ids::soundDur || property == ids::soundVel)
        grid.repaint();
}
} // namespace oxt::roll
