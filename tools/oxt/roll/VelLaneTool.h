#pragma once

#include "tools/oxt/lanes/Cursors.h"
#include "tools/oxt/lanes/Tool.h"
#include "tools/oxt/lanes/ToolCanvas.h"
#include "tools/oxt/roll/NoteActions.h"

namespace oxt
{
class IOxtHostActions;
}

namespace oxt::ve
{
class VelLane;

/** Draws velocities: a stroke sets the velocity of the notes under the
    pointer at once; the release sends one noteVel with every note touched.
    Ctrl or the right button erases written notes' velocity overrides.
    Message thread only. */
class VelLaneTool : public Tool,
                    public ToolCanvas::HintsPainter
{
public:
    enum Mode
    {
        None = 0,
        Draw = 1,
        Erase = 2
    };

    VelLaneTool (VelLane& lane, IOxtHostActions& tools);
    ~VelLaneTool() override;

    /** Becomes the canvas's hints painter; the canvas gets the cursors. */
    void connectToCanvas (ToolCanvas& canvas);

    void handleMouseDown (const juce::MouseEvent& e, const void* target) override;
    void handleMouseDrag (const juce::MouseEvent& e) override;
    void handleMouseUp (const juce::MouseEvent& e) override;
    void onMouseMove (const juce::MouseEvent& e);

    /** The same strokes from a position and the modifiers. */
    void strokeDown (float x, float y, const juce::ModifierKeys& mods);
    void strokeDrag (float x, float y) { updateVelocities (x, y); }
    void strokeUp() { commitEdit(); }
    void hover (float x);

    void updateVelocities (float x, float y);
    void updateVelForNote (juce::ValueTree note, int value);
    void commitEdit();

    void paintHints (ToolCanvas&, juce::Graphics&) override {}

    Mode getMode() const { return mode; }
    cursors::Type cursorOfMode() const;

private:
    void applyCursor();

    VelLane& lane;
    IOxtHostActions& tools;
    Mode mode = None;
    actions::NoteVel noteVel;
    juce::Component::SafePointer<juce::Component> canvasComponent;
    ToolCanvas* canvas = nullptr;
};
} // namespace oxt::ve
