#pragma once

#include "tools/oxt/lanes/LaneElem.h"
#include "tools/oxt/model/Note.h"
#include "tools/oxt/roll/RollInterfaces.h"

namespace oxt::roll
{
class RollGrid;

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

private:
    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;

    RollGrid& grid;
    Note note;
    juce::ValueTree tree;
    int spanStart = 0;
    int spanTicks = 0;
    bool selected = false;
};
} // namespace oxt::roll
