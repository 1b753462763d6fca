#pragma once

#include "tools/oxt/lanes/Lane.h"
#include "tools/oxt/lanes/Tool.h"
#include "tools/oxt/lanes/ToolCanvas.h"
#include "tools/oxt/model/KeyEditorState.h"
#include "tools/oxt/roll/RollNote.h"
#include "tools/oxt/track/TrackStyleSvc.h"
#include "ui/gui/BoundProperty.h"

#include <map>
#include <memory>
#include <optional>
#include <tuple>
#include <unordered_set>
#include <vector>

namespace oxt
{
class IOxtScore;
}

namespace oxt::roll
{
class RollGridTool;

/** The lane of a piano roll: pitch rows, bar, beat and snap grids and the
    staff's notes; it classifies what lies under the mouse and hands mouse
    events to the editor's one note tool. Message thread only. */
class RollGrid : public IRollGrid,
                 public Lane,
                 public ToolCanvas,
                 private juce::ValueTree::Listener
{
public:
    RollGrid (LaneContext context, IOxtScore& tools, TrackStyleSvc& trackStyles, IRollPort& port, Staff staff, Tool* tool);
    ~RollGrid() override;

    /** Pixels from either edge of a grid at least this high are end bands. */
    static constexpr int endBandThreshold = 80;

    float getScrollY() const override;
    int componentHeight() const override { return getHeight(); }
    int componentWidth() const override { return getWidth(); }
    float getKeyViewHeight() const override;
    float docToViewY (float docY) const override;
    void componentRepaint() override { repaint(); }
    Staff getTrack() const override { return staff; }
    int getLandType (const juce::Rectangle<float>& rect) const override;

    /** Lasso selection in grid coordinates: notes meeting the rectangle are
        selected; without add the others are deselected. */
    void selectNotesWithinRect (const juce::Rectangle<float>& rect, bool add);

    const std::vector<std::unique_ptr<RollNote>>& getRollNotes() const { return rollNotes; }
    /** Follows the staff's NOTELIST: gone notes removed, new ones appended. */
    void syncRollNotesFromTrack();
    void addRollNote (Note note);

    /** The notes whose rectangles may meet the view columns x0 to x1, in
        paint order, found through the index of notes by time: a few beyond
        the edges, never one that meets them and is left out. */
    std::vector<RollNote*> getRollNotesInColumns (float x0, float x1) const;
    std::vector<LaneElem*> getObjectsInColumns (float x0, float x1) const override;

    /** The notes whose selected flag is set. */
    const std::unordered_set<RollNote*>& getSelectedRollNotes() const { return selectedNotes; }

    /** From a note's listener: its span moved from oldStart, or its flag changed. */
    void rollNoteSpanChanged (RollNote& note, int oldStart);
    void rollNoteSelectionChanged (RollNote& note);
    /** Reads every note's span again after the bars changed; cheap when they did not. */
    void refreshStaleSpans() const;

    /** Draws a pitch's name left in the area and centred on its height, as
        Graphics::drawText would in the notes' font. The layouts are kept by
        text and area size: JUCE's own cache holds fewer layouts than a
        roll shows notes, and would lay out every name at every paint. */
    void drawNoteName (juce::Graphics& g, int pitch, juce::Rectangle<float> area);
    /** Where drawNoteName may change pixels; empty when the name shows no glyph. */
    juce::Rectangle<float> getNoteNameInks (int pitch, juce::Rectangle<float> area);
    /** The boxes of the note names the grid draws that meet an area of it
        (its own pixels), each as getNoteNameInks gives it. */
    std::vector<juce::Rectangle<float>> getNoteNameBoxes (juce::Rectangle<float> area);
    /** What the grid draws as each note that meets an area of it (its own
        pixels): the note's rectangle, frame and name (RollNote::drawnBoundsIn). */
    std::vector<juce::Rectangle<float>> getNoteBoxes (juce::Rectangle<float> area);

    /** Strokes a note's one-pixel rounded outline inside r, as
        drawRoundedRectangle would. At whole pixels and a scale of 1 the
        outline is stroked once for each size and colour and then copied:
        stroking a path is most of a note's paint. */
    void drawNoteOutline (juce::Graphics& g, juce::Rectangle<float> r, juce::Colour colour);
    EffectiveTrackStyle getTrackStyle() const;

    RollHitResult classifyHit (float x, float y);

    IRollPort& getPort() { return port; }

    RollView getRollView() const;
    /** getLandType for a grid of that height. */
    static int landTypeAt (const juce::Rectangle<float>& rect, int height);

    /** The background, then the notes in view, each note's rectangle and
        colours read once. */
    void paint (juce::Graphics& g) override;
    void beforePaint (juce::Graphics& g) override;

    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
    /** The wheel's scroll, by the kit's modifiers and the wheel's vertical delta. */
    void wheelScroll (const juce::ModifierKeys& mods, float deltaY);
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseMove (const juce::MouseEvent& e) override;
    void mouseEnter (const juce::MouseEvent& e) override;
    void modifierKeysChanged (const juce::ModifierKeys&) override {}

private:
    void valueTreeChildAdded (juce::ValueTree& parent, juce::ValueTree& child) override;
    void valueTreeChildRemoved (juce::ValueTree& parent, juce::ValueTree& child, int index) override;
    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;
    RollGridTool* rollTool() const;
    std::vector<std::unique_ptr<RollNote>>::iterator removeRollNote (std::vector<std::unique_ptr<RollNote>>::iterator it);
    void appendRollNote (Note note);
    /** The position of the note of a node in rollNotes, looked for at hint first; -1 when none. */
    int findRollNote (const juce::ValueTree& node, int hint) const;
    void sortIndex() const;
    void barsChanged();

    IRollPort& port;
    std::vector<std::unique_ptr<RollNote>> rollNotes;

    // The notes by the tick their rectangle starts at (then by order), and
    // the longest span among them: a note meets ticks t0 to t1 only when it
    // starts between t0 minus that span and t1. Sorted lazily, after a sync
    // or a change of bars; one moved note is moved in place.
    mutable std::vector<RollNote*> byStart;
    mutable bool indexSorted = true;
    mutable bool spansStale = false;
    mutable int longestSpan = 0;
    // The score's length in ticks, summed again only after a bar changed.
    mutable std::optional<int> totalTicks;
    juce::int64 nextOrder = 0;
    std::unordered_set<RollNote*> selectedNotes;

    /** Calls fn (top, bottom) for each band of rows of the clip, with the
        clip reduced to the band. */
    template <typename Fn>
    void forEachBand (juce::Graphics& g, Fn&& fn);
    /** The background's fills after the keys' white, in their order. */
    void collectBackground();
    void paintBackgroundBand (juce::Graphics& g, float top, float bottom);

    // Rows of pixels painted together: about 400 kB of a 1,600-pixel-wide view,
    // within a core's second-level cache.
    static constexpr int paintBandHeight = 64;
    std::vector<GridFill> backgroundFills;
    juce::Colour whiteKeyColour;
    struct NoteToPaint
    {
        RollNote* note;
        float top, bottom;
    };
    std::vector<NoteToPaint> notesToPaint;

    std::optional<juce::Font> noteNameFont;
    struct NoteName
    {
        juce::GlyphArrangement layout;
        juce::Rectangle<float> inks; // from the area's top left
    };
    const NoteName& getNoteName (int pitch, float width, float height);
    std::map<std::tuple<int, float, float>, NoteName> noteNameLayouts;
    std::map<std::tuple<int, int, juce::uint32>, juce::Image> noteOutlines;

    Staff staff;
    juce::ValueTree staffTree;
    IOxtScore& tools;
    TrackStyleSvc& trackStyles;
    KeyEditorState keyEditorState;
    juce::ValueTree keyEditorTree;
    Tool* tool;

    // The row's track's selection, which the background shows: the grid
    // repaints when it changes. Never set without a track.
    gui::BoundProperty<bool> rowSelected;

    // Marks every note's span stale when a bar of the score changes, or the
    // bar list itself.
    struct BarListener : public juce::ValueTree::Listener
    {
        explicit BarListener (RollGrid& g) : grid (g) {}
        void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier&) override;
        void valueTreeChildAdded (juce::ValueTree& parent, juce::ValueTree& child) override;
        void valueTreeChildRemoved (juce::ValueTree& parent, juce::ValueTree& child, int) override;
        void valueTreeChildOrderChanged (juce::ValueTree& parent, int, int) override;
        void valueTreeRedirected (juce::ValueTree&) override;
        RollGrid& grid;
    };
    BarListener barListener { *this };
    juce::ValueTree scoreTree;
};
} // namespace oxt::roll
