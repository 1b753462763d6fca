#pragma once

#include "tools/oxt/automation/CurveActions.h"
#include "tools/oxt/lanes/Cursors.h"
#include "tools/oxt/lanes/Tool.h"
#include "tools/oxt/lanes/ToolCanvas.h"
#include "tools/oxt/model/SnapSettings.h"

#include <optional>
#include <vector>

namespace oxt
{
class IOxtHostActions;
}

namespace oxt::au
{
class AuLane;

/** The mouse tool of one automation lane. The left button draws nodes
    (ramps on the tool's own sixteenth grid, jumps off it with Shift);
    Control or the right button erases a zone; a press on the tag opens
    the node panel. Each finished gesture changes the tree, then sends one
    "editCurve" or "eraseCurve". Message thread only. */
class AuLaneTool : public Tool,
                   public ToolCanvas::HintsPainter
{
public:
    AuLaneTool (AuLane& lane, IOxtHostActions& tools);
    ~AuLaneTool() override;

    void handleMouseDown (const juce::MouseEvent& e, const void* hit) override;
    void handleMouseDrag (const juce::MouseEvent& e) override;
    void handleMouseUp (const juce::MouseEvent& e) override;
    void paintHints (ToolCanvas& canvas, juce::Graphics& g) override;

    void connectToCanvas (ToolCanvas& canvas);
    void onMouseMove (const juce::MouseEvent& e);
    void onNodePanelSubmit();
    void onNodePanelPreSubmit();

    int getMode() const { return mode; }
    cursors::Type getCursorType() const;
    const std::vector<juce::Point<int>>& getEraseTrail() const { return eraseTrail; }
    bool hasCurrentEdit() const { return currentEdit.has_value(); }

private:
    void applyCursor();
    void beginErase (const juce::MouseEvent& e);
    void insertOrUpdate (const juce::MouseEvent& e);
    void erase (const juce::MouseEvent& e);
    void commitErase();
    void sendEditCurveMessage();
    actions::EditCurve& ensureEdit();

    AuLane& lane;
    IOxtHostActions& tools;
    int mode = 0;
    bool eraseModifier = false;
    Poser lastInsert;
    std::optional<actions::EditCurve> currentEdit;
    actions::EraseCurve eraseBuilder;
    std::vector<juce::Point<int>> eraseTrail;
    SnapSettings snap;
    ToolCanvas* canvas = nullptr;
};
} // namespace oxt::au
