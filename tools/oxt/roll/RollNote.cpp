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
    float roundHalfEven (float value) { return std::nearbyint (value); }
} // namespace

RollNote::RollNote (RollGrid& gridToUse, Note noteToShow)
    : LaneElem (gridToUse), grid (gridToUse), note (std::move (noteToShow)), tree (note.getValueTree())
{
    tree.addListener (this);
    syncStateLocally();
    refreshSpan();
    selected = note.isSelected();
}

RollNote::~RollNote()
{
    tree.removeListener (this);
}

void RollNote::syncStateLocally()
{
    tickPosition = lane.poserToTicks (note.getBarId(), note.getPos());
    tickDuration = note.getDur();
}

bool RollNote::refreshSpan()
{
    int start = 0;
    int ticks = 0;
    if (static_cast<bool> (tree.getProperty (ids::previewMode, false)))
    {
        const auto preview = NotePreviewInfo::fromString (tree[ids::previewInfo].toString());
        start = lane.poserToTicks (preview.barId, preview.pos);
        ticks = note.isWritten() ? note.getVisualTicksForSound (preview.dur) : preview.dur;
    }
    else
    {
        start = lane.poserToTicks (note.getBarId(), note.isWritten() ? note.getCalcSoundPos() : note.getPos());
        ticks = note.isWritten() ? note.getVisualSoundDurTicks() : note.getDur();
    }

    const bool changed = start != spanStart || ticks != spanTicks;
    spanStart = start;
    spanTicks = ticks;
    return changed;
}

int RollNote::getSpanStart() const
{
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
    const auto y = grid.docToViewY (grid.getNatKeyHeight() * static_cast<float> (127 - note.getPitch()));
    return { roundHalfEven (getViewX()), roundHalfEven (y), roundHalfEven (getViewWidth()), roundHalfEven (grid.getKeyViewHeight()) };
}

juce::Rectangle<float> RollNote::viewBounds() const
{
    auto r = getOriginalViewBounds();
    switch (grid.getLandType (r))
    {
        case 0:
            return r.withY (2.0f).withHeight (4.0f);
        case 2:
            return r.withY (static_cast<float> (grid.componentHeight()) - 6.0f).withHeight (4.0f);
        default:
            return r;
    }
}

RollNote::Colours RollNote::getColours() const
{
    const bool previewing = static_cast<bool> (tree.getProperty (ids::previewMode, false));

    Colours c;
    c.outline = previewing ? juce::Colour (0xff00ff00) : (selected ? juce::Colour (0xff3fa9f5) : juce::Colour (0xcc000000));
    c.base = note.isPhantom() ? juce::Colour (0xff003300) : grid.getTrackStyle().backgroundColor;

    const bool useSoundVel = static_cast<bool> (tree.getProperty (ids::useSoundVel, false));
    // Velocity 64 when no override plays.
    const auto lightnessTerm = useSoundVel ? (127.0f - static_cast<float> (tree.getProperty (ids::soundVel, 0))) * 0.55f : 34.65f;
    c.fill = c.base.withLightness (lightnessTerm / 127.0f + 0.35f);
    c.body = note.isPhantom() ? c.fill.withAlpha (0.5f) : c.fill;
    c.accent = previewing ? juce::Colours::green : c.fill;
    return c;
}

void RollNote::paint (juce::Graphics& g)
{
    if (static_cast<bool> (tree.getProperty (ids::deleteRequested, false)))
        return;

    const auto r = viewBounds();
    const auto land = grid.getLandType (getOriginalViewBounds());
    const auto colours = getColours();
    const bool previewing = static_cast<bool> (tree.getProperty (ids::previewMode, false));
    const auto frame = juce::Colour (0xff3fa9f5);
    const auto overlay = juce::Colour (0x990065a3);

    if (land != 1)
    {
        g.setColour (colours.accent);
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
    g.setColour (colours.body);
    g.fillRect (inner);
    g.setColour (colours.accent.brighter (0.3f));
    g.fillRect (inner.withHeight (juce::jmin (1.0f, inner.getHeight())));

    if (selected)
    {
        g.setColour (frame);
        g.drawRect (r.expanded (1.0f), 3.0f);
    }

    grid.drawNoteOutline (g, r, colours.outline);

    if (selected)
    {
        g.setColour (overlay);
        g.fillRect (r);
    }

    if (note.isWritten() && (note.soundDiffersFromWritten() || previewing))
    {
        const auto x = lane.poserToViewX (note.getBarId(), note.getPos());
        const auto w = lane.tickDurationToViewWidth (note.getVisualHeadDurTicks());
        g.setColour (juce::Colour (0x66000000));
        g.fillRoundedRectangle (x, r.getY() + (r.getHeight() - 4.0f) / 2.0f, w, 4.0f, 4.0f);
    }

    g.setColour (juce::Colour (0xddffffff));
    const auto text = juce::Rectangle<float> (r.getX() + 4.0f, r.getY() + 4.0f, juce::jmax (0.0f, r.getWidth() - 8.0f), juce::jmax (0.0f, r.getHeight() - 8.0f));
    grid.drawNoteName (g, note.getPitch(), text);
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
    return "W:d" + juce::String (note.getDur()) + "sd=" + juce::String (note.getCalcSoundDur()) + yn (ids::useSoundDur)
           + "dlt=" + juce::String (static_cast<int> (tree.getProperty (ids::soundDelta, 0))) + yn (ids::useSoundDelta)
           + "prev=" + (static_cast<bool> (tree.getProperty (ids::previewMode, false)) ? "1" : "0");
}

void RollNote::valueTreePropertyChanged (juce::ValueTree& changed, const juce::Identifier& property)
{
    if (changed != tree)
        return;

    if (property == ids::selected)
    {
        if (const auto now = note.isSelected(); now != selected)
        {
            selected = now;
            grid.rollNoteSelectionChanged (*this);
        }
        grid.repaint();
        return;
    }

    // Any other property may move the rectangle: the pair of the preview, the
    // sounding offset and length, the tuplet scale, the bar.
    const auto oldStart = spanStart;
    syncStateLocally();
    if (refreshSpan())
        grid.rollNoteSpanChanged (*this, oldStart);

    if (property == ids::deleteRequested || property == ids::previewMode || property == ids::previewInfo
        || property == ids::pos || property == ids::dur || property == ids::pitch || property == ids::soundDur || property == ids::soundVel)
        grid.repaint();
}
} // namespace oxt::roll
