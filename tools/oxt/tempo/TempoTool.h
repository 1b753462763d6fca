#pragma once

#include "tools/oxt/iface/OxtRoles.h"
#include "tools/oxt/lanes/Cursors.h"
#include "tools/oxt/tempo/TempoActions.h"
#include "tools/oxt/tempo/TempoLane.h"
#include "ui/gui/BoundProperty.h"

namespace oxt
{
class IOxtScore;
class IOxtTransport;
class IOxtHostActions;
class IOxtPreferences;

/** What the tempo tray and its tool ask of the tool: the score, the play
    line after an edit, the action sender and the tempo state. */
using TempoRoles = OxtRoles<IOxtScore, IOxtTransport, IOxtHostActions, IOxtPreferences>;

/** The tempo tool's modes; the tray sets draw. */
enum TempoToolMode
{
    Draw = 0
};

/** The mouse tool of the tempo lane: a left drag draws nodes, a press with
    the right button or Control erases the zone the mouse passes over, a
    press on a mark box restores the mark. It shades the erase zone and sets
    the lane's cursor. Message thread only. */
class TempoTool : public Tool,
                  public ToolCanvas::HintsPainter
{
public:
    TempoTool (TempoLane& lane, TempoRoles tools, PlayLineSource playLine = {});

    void handleMouseDown (const juce::MouseEvent& e, const void* target) override;
    void handleMouseDrag (const juce::MouseEvent& e) override;
    void handleMouseUp (const juce::MouseEvent& e) override;

    void paintHints (ToolCanvas& canvas, juce::Graphics& g) override;

    void setActiveTool (TempoToolMode mode);
    void connectToCanvas (ToolCanvas& canvas);
    void refreshCursor();

    /** The BPM value of a lane y, rounded as the tray's size allows. */
    float valueAtViewY (int y) const;

    bool isErasing() const { return erasing; }
    cursors::Type getCursorType() const { return cursorType; }

private:
    void onMarkMouseDown (TempoMarkElem& mark, const juce::MouseEvent& e);
    void onCanvasMouseDown (const juce::MouseEvent& e);
    void onCanvasMouseDrag (const juce::MouseEvent& e);
    void onCanvasMouseUp (const juce::MouseEvent& e);
    void beginDraw (const juce::MouseEvent& e);
    void drawStep (const juce::MouseEvent& e);
    void commitErase();
    void commitDraw();

    TempoLane& lane;
    // Each reply callback takes a copy: the tempo tool may be gone when
    // the reply comes, the tool is not.
    TempoRoles tools;
    gui::BoundProperty<bool> chomp; // the tempo state's chompMode, which the cursor shows
    TempoToolMode mode = Draw;
    bool erasing = false;
    actions::EditTempoCurve edit;
    actions::EraseTempoCurve erase;
    actions::RestoreMark restore;
    ToolCanvas* canvas = nullptr;
    cursors::Type cursorType = cursors::Normal;
};
} // namespace oxt
