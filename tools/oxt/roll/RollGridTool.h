#pragma once

#include "tools/oxt/iface/OxtRoles.h"
#include "tools/oxt/lanes/AudioClipGroupTrim.h"
#include "tools/oxt/lanes/HitTool.h"
#include "tools/oxt/lanes/Lane.h"
#include "tools/oxt/lanes/ToolCanvas.h"
#include "tools/oxt/model/KeyEditorState.h"
#include "tools/oxt/roll/AudioClipGroupDrag.h"
#include "tools/oxt/roll/MultiLaneSvc.h"
#include "tools/oxt/roll/RollInterfaces.h"

namespace oxt
{
class IOxtScore;
class IOxtHostActions;
}

namespace oxt::roll
{
enum class RollGridToolMode : int
{
    Pointer = 0,
    Phantom = 1,
    Scissors = 2
};

enum class EditNoteSubMode : int
{
    Move = 0,
    ResizeStart = 1,
    ResizeEnd = 2
};

/** A pointer event as the tool reads it: the component it happened in, the
    position there, the modifiers and the distance dragged since the press. */
struct PointerEvent
{
    juce::Component* component = nullptr;
    juce::Point<float> position;
    juce::ModifierKeys mods;
    juce::Point<float> dragDistance;
    /** Whether the mouse has moved since the press: clip gestures wait for it. */
    bool dragged = true;

    static PointerEvent from (const juce::MouseEvent& e);
};

/** The one mouse tool of the key editor's note grids: selects tracks and
    notes, moves and resizes notes, draws phantom notes, erases and
    lassoes; on audio lanes it trims, drags and splits clips and lassoes
    them. Each note edit changes the score tree at once and each finished
    note gesture sends one host action. Its mode follows the key editor state's
    activeTool. Message thread only. */
class RollGridTool : public HitTool,
                     public ToolCanvas::HintsPainter,
                     private juce::ValueTree::Listener
{
public:
    RollGridTool (MultiLaneSvc& multiLane, Lane& referenceLane, KeyEditorState& state, OxtRoles<IOxtScore, IOxtHostActions> tools);
    ~RollGridTool() override;

    void handleMouseDown (const juce::MouseEvent& e, const void* target) override;
    void handleMouseDrag (const juce::MouseEvent&) override {}
    void handleMouseDrag (const juce::MouseEvent& e, const RollHitResult& hit) override;
    void handleMouseUp (const juce::MouseEvent& e) override;
    void updateCursor (const juce::MouseEvent& e, const RollHitResult& hit) override;
    bool isScissorsMode() const override { return mode == RollGridToolMode::Scissors; }

    /** The same gestures from a pointer event (tests and the mouse forms). */
    void pointerDown (const PointerEvent& e, const RollHitResult& hit);
    void pointerDrag (const PointerEvent& e, const RollHitResult& hit);
    void pointerUp (const PointerEvent& e);
    /** Sets the cursor on the event's component and remembers the hover. */
    cursors::Type pointerHover (const PointerEvent& e, const RollHitResult& hit);

    void setMode (RollGridToolMode mode);
    RollGridToolMode getMode() const { return mode; }
    void paintHints (ToolCanvas& canvas, juce::Graphics& g) override;

    /** The cursor a hover would set now, without setting it. */
    cursors::Type chooseCursor (const RollHitResult& hit, float x) const;
    static EditNoteSubMode subModeFromHit (const RollHitResult& hit, float x);

    bool isLassoVisible() const { return lassoVisible; }
    bool isGestureRunning() const { return noteEdit || erasing || phantomDraw || lassoActive || clipDragging || clipTrimming; }
    bool isClipDragRunning() const { return clipDragging; }
    bool isClipTrimRunning() const { return clipTrimming; }

    /** The snapped tick at which the scissors would split the hit clip, when
        the event lies in an audio lane and the tick is far enough from the
        clip's ends. */
    std::optional<int> splitTicksFor (const PointerEvent& e, const RollHitResult& hit) const;

private:
    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;
    void refreshCursorForLastHover();
    void endLasso();
    void startLasso (const PointerEvent& e, LassoTarget target);
    void onEraseMouseDrag (const RollHitResult& hit);
    void onPhantomMouseDown (const PointerEvent& e, const RollHitResult& hit);
    void onPhantomMouseDrag (const PointerEvent& e);
    void onPhantomMouseUp();
    void onNoteMouseDown (const RollHitResult& hit);
    void onNoteMouseDrag (const PointerEvent& e);
    void activatePreviewForSelectedNotes();
    void sendEditNoteMessage();
    void sendEraseMessage();
    void removeDeleteRequestedNotes();
    SnapSettings snapSettings() const;
    void startClipTrim (const RollHitResult& hit);
    void startClipDrag (const RollHitResult& hit);
    void updateSplitLine (const PointerEvent& e, const RollHitResult& hit);
    void clearSplitLine();
    int clipDeltaTicks (const PointerEvent& e) const;
    MediaRegistry mediaRegistry();
    template <typename Fn>
    void forEachNote (Fn&& fn);

    MultiLaneSvc& multiLane;
    Lane& referenceLane;
    KeyEditorState keyEditorState;
    juce::ValueTree stateTree;
    OxtRoles<IOxtScore, IOxtHostActions> tools;

    RollGridToolMode mode = RollGridToolMode::Pointer;
    EditNoteSubMode editSubMode = EditNoteSubMode::Move;

    juce::Component::SafePointer<juce::Component> mouseDownComponent;
    juce::Component::SafePointer<juce::Component> hoverComponent;
    std::optional<RollHitResult> hoverHit;
    float hoverX = 0.0f;

    bool noteEdit = false, erasing = false, phantomDraw = false, lassoActive = false;
    bool erasedAny = false;
    juce::ValueTree phantomNote;

    AudioClipGroupDrag clipDrag { multiLane };
    AudioClipGroupTrim clipTrim;
    bool clipDragging = false, clipTrimming = false;
    juce::Component::SafePointer<AudioLane> splitLane;

    bool lassoVisible = false, lassoAdd = false;
    LassoTarget lassoTarget = LassoTarget::Notes;
    juce::Point<int> lassoStart;
    juce::Rectangle<float> lassoRect;
};
} // namespace oxt::roll
