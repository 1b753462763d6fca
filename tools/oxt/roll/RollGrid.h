#pragma once

#include "tools/oxt/lanes/Lane.h"
#include "tools/oxt/lanes/Tool.h"
#include "tools/oxt/lanes/ToolCanvas.h"
#include "tools/oxt/model/KeyEditorState.h"
#include "tools/oxt/roll/RollNote.h"
#include "tools/oxt/track/TrackStyleSvc.h"

#include <memory>
#include <vector>

namespace oxt
{
class IOxtera;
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
    RollGrid (LaneContext context, IOxtera& tools, TrackStyleSvc& trackStyles, IRollPort& port, Staff staff, Tool* tool);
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
    EffectiveTrackStyle getTrackStyle() const;

    RollHitResult classifyHit (float x, float y);

    IRollPort& getPort() { return port; }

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

    IRollPort& port;
    std::vector<std::unique_ptr<RollNote>> rollNotes;
    Staff staff;
    juce::ValueTree staffTree;
    IOxtera& tools;
    TrackStyleSvc& trackStyles;
    KeyEditorState keyEditorState;
    juce::ValueTree keyEditorTree;
    Tool* tool;

    // Repaints the grid when its row's track is selected or deselected.
    struct RowSelectionListener : public juce::ValueTree::Listener
    {
        explicit RowSelectionListener (RollGrid& g) : grid (g) {}
        void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier& property) override;
        RollGrid& grid;
    };
    RowSelectionListener rowSelectionListener { *this };
    juce::ValueTree trackTree;
};
} // namespace oxt::roll
