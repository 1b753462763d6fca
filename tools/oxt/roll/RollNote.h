#pragma once

#include "tools/oxt/lanes/LaneElem.h"
#include "tools/oxt/model/Note.h"
#include "tools/oxt/lanes/Lane.h"
#include "tools/oxt/roll/RollInterfaces.h"

#include <optional>

namespace oxt::roll
{
class RollGrid;

/** What a note's rectangle depends on, read once for many notes. */
struct RollView
{
    Lane::TickMapping ticks;
    float scrollY = 0.0f;
    float zoomY = 1.0f;
    float keyViewHeight = 0.0f;
    float keyDocHeight = 0.0f;
    int height = 0;

    /** As the port maps it. */
    float docToViewY (float docY) const { return (docY - scrollY) * zoomY; }
};

/** One NOTE of a staff in its piano roll: drawn where and as long as it
    sounds (or as its drag preview says), shaded by velocity; a phantom note
    in dark green at half opacity. Notes entirely out of view become 4-pixel
    marks in the roll's end bands. Message thread only. */
class RollNote : public IRollNote,
                 public LaneElem,
                 private juce::ValueTree::Listener
{
public:
    RollNote (RollGrid& grid, Note note);
    ~RollNote() override;

    void paint (juce::Graphics& g) override;
    juce::Rectangle<float> viewBounds() const override;
    juce::String getDebugInfo() const override;

    float getViewX() const;
    float getViewWidth() const;
    /** The note's rectangle before the end-band marks, rounded. */
    juce::Rectangle<float> getOriginalViewBounds() const;
    juce::Rectangle<float> getViewBounds() const { return viewBounds(); }
    /** The same in a view read once for many notes. */
    juce::Rectangle<float> originalViewBoundsIn (const RollView& view) const;
    juce::Rectangle<float> viewBoundsIn (const RollView& view) const;

    /** The box of the note's name as paintIn draws it (its glyphs and their
        smoothing); empty when no name is drawn: a deleted note, a mark in an
        end band, a name with no glyph. */
    juce::Rectangle<float> nameInksIn (const RollView& view) const;

    /** Every pixel paintIn may change lies within these bounds. */
    juce::Rectangle<float> paintBoundsIn (const RollView& view) const;
    /** What paintIn draws as the note: its rectangle, a selected note's
        frame a pixel beyond it, and its name; empty for a deleted note. */
    juce::Rectangle<float> drawnBoundsIn (const RollView& view) const;
    /** paint in a view read once, with the colour of the note's track. */
    void paintIn (juce::Graphics& g, const RollView& view, juce::Colour trackColour);

    /** Tick position and duration from the note's bar, pos and dur. */
    void syncStateLocally();

    /** The ticks where the note's rectangle starts and how many it covers
        (the drag preview's while one is shown), read from the note and its
        bar when they change rather than at every paint. */
    int getSpanStart() const;
    int getSpanTicks() const;
    /** Reads the span again from the model; true when it changed. */
    bool refreshSpan();

    /** The note's selected flag, kept from the model by the note's listener. */
    bool isSelected() const { return selected; }

    /** The order in which the grid took the note: later notes paint on top. */
    juce::int64 order = 0;

    Note getNote() const { return note; }

    struct Colours
    {
        juce::Colour outline, base, fill, body, accent;
    };
    /** The colours of the note in its present state. */
    Colours getColours() const;
    Colours coloursFor (juce::Colour trackColour) const;

private:
    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;
    /** Where the note's name is laid out in its rectangle r. */
    static juce::Rectangle<float> nameArea (juce::Rectangle<float> r);
    /** Reads what the paint shows of the note's properties. */
    void readLook();

    RollGrid& grid;
    Note note;
    juce::ValueTree tree;
    int spanStart = 0;
    int spanTicks = 0;
    int writtenStart = 0;
    int headTicks = 0;
    bool selected = false;

    // The note's properties as the paint shows them, read again whenever
    // one changes.
    struct Look
    {
        int pitch = 0;
        bool phantom = false, written = false, deleted = false, previewing = false, soundDiffers = false;
        float lightnessTerm = 0.0f;
    };
    Look look;

    struct KeptColours
    {
        Colours colours;
        juce::Colour highlight;
        juce::Colour trackColour;
        bool selected = false;
    };
    std::optional<KeptColours> colours;
};
} // namespace oxt::roll
