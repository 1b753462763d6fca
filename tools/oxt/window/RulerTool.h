#pragma once

#include "tools/oxt/iface/OxtRoles.h"
#include "tools/oxt/lanes/Cursors.h"
#include "tools/oxt/lanes/Tool.h"
#include "tools/oxt/lanes/ToolCanvas.h"
#include "tools/oxt/model/Poser.h"

#include <optional>

namespace oxt
{
class IOxtScore;
class IOxtTransport;
class IOxtHostActions;
class Score;
class HitPointLabelElem;
} // namespace oxt

namespace oxt::ruler
{
class Ruler;

/** What a press on the ruler hit; handed to the tool as its target. */
struct RulerHitTarget
{
    enum Kind
    {
        PlayFromButton = 0,
        HitPointLabel = 1,
        UpperStripe = 2,
        LowerStripe = 3
    };

    int kind = UpperStripe;
    HitPointLabelElem* label = nullptr;
};

/** The ruler's one mouse tool: zoom drags in the upper stripe, scrubs and
    new hit points in the lower one, the play-from button, and the presses,
    drags and releases of hit-point labels. Message thread only. */
class RulerTool : public Tool,
                  public ToolCanvas::HintsPainter
{
public:
    enum Gesture
    {
        None = 0,
        ZoomDrag = 1,
        ScrubPress = 2,
        HitPointPress = 3
    };

    RulerTool (Ruler& ruler, OxtRoles<IOxtScore, IOxtTransport, IOxtHostActions> tool);

    void handleMouseDown (const juce::MouseEvent& e, const void* target) override;
    void handleMouseDrag (const juce::MouseEvent& e) override;
    void handleMouseUp (const juce::MouseEvent& e) override;
    void paintHints (ToolCanvas&, juce::Graphics&) override {}

    void connectToCanvas (ToolCanvas& canvas);

    /** The hit-pointer cursor while Shift is held over the lower stripe
        (integer y above 20), else the normal one. */
    void refreshCursor();
    /** The same rule for a known pointer y and Shift state. */
    void refreshCursorFor (int y, bool shiftHeld);
    cursors::Type getCursorType() const { return cursorType; }

    /** The Poser at the view x, snapped down to its beat unless free. */
    std::optional<Poser> gridPoserFromViewX (float x, bool free) const;

    /** The start of the beat holding the Poser: the beat of its bar's
        meter, 256 ticks for a bar not in the score or a meter without one. */
    static Poser snapToBeatStart (const Score& score, const Poser& poser);

    void updatePlayFromPreview (const juce::MouseEvent& e);
    void onMouseMove (const juce::MouseEvent& e);
    void onMouseEnter (const juce::MouseEvent& e) { onMouseMove (e); }
    void onMouseExit (const juce::MouseEvent& e);

    int getGesture() const { return gesture; }

    /** Lets go of the label when it is the one held. */
    void forgetLabel (const HitPointLabelElem& label);

private:
    void onLowerStripeMouseDown (const juce::MouseEvent& e);
    void onHitPointLabelMouseDrag (HitPointLabelElem& label, const juce::MouseEvent& e);
    void onHitPointLabelMouseUp (HitPointLabelElem& label);
    bool isBeforeScoreEnd (const Poser& poser) const;

    Ruler& ruler;
    OxtRoles<IOxtScore, IOxtTransport, IOxtHostActions> tool;
    int gesture = None;
    HitPointLabelElem* heldLabel = nullptr;
    float anchorDocX = 0.0f;
    float anchorViewX = 0.0f;
    float startZoom = 0.0f;
    ToolCanvas* canvas = nullptr;
    cursors::Type cursorType = cursors::Normal;
};
} // namespace oxt::ruler
