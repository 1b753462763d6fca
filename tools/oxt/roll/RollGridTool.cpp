/*
 * Turns mouse events on the roll's lanes into edits of notes and audio clips. Each event is
 * reduced to a PointerEvent; pointerDown picks one gesture from the hit, the modifiers and the
 * mode, and sets its flag, which pointerDrag and pointerUp then test in the same order. Drags
 * change previews, flags or selections in the score's tree, and the release commits them, for
 * notes by sending an action to the host. The mode follows the activeTool property of the editor's
 * state tree, and changing it ends a lasso and cancels a clip drag or trim. The last hover is kept
 * so that the cursor can change without a mouse move.
 */
#include "tools/oxt/roll/RollGridTool.h"

#include "engine/action/IProductActionSender.h"
#include "platform/KeyModifiers.h"
#include "tools/oxt/actions/ShellActions.h"
#include "tools/oxt/iface/IOxtHostActions.h"
#include "tools/oxt/iface/IOxtScore.h"
#include "tools/oxt/lanes/AudioClipSplit.h"
#include "tools/oxt/lanes/ModifierRules.h"
#include "tools/oxt/model/Ids.h"
#include "tools/oxt/model/NotePreviewInfo.h"
#include "tools/oxt/model/SnapSettings.h"
#include "tools/oxt/roll/NoteActions.h"
#include "tools/oxt/roll/RollNote.h"
#include "tools/oxt/roll/RollPort.h"

#include <cmath>

namespace oxt::roll
{
namespace
{
    // Rounds by the current floating-point mode, by default to the nearest integer with halves
    // going to the even one: 2.5 gives 2 and 3.5 gives 4.
    int roundToInt (float value) { return static_cast<int> (std::nearbyint (value)); }

    // Any tool other than Phantom and Scissors falls back to Pointer, so a tool added to the enum
    // behaves as the pointer until it gets a case here.
    RollGridToolMode modeOf (KeyEditorActiveTool tool)
    {
        const KeyEditorActiveToolNames::Value value = tool;
        if (value == KeyEditorActiveToolNames::Phantom)
            return RollGridToolMode::Phantom;
        if (value == KeyEditorActiveToolNames::Scissors)
            return RollGridToolMode::Scissors;
        return RollGridToolMode::Pointer;
    }

    // Control is read through the kit's modifiers, not from JUCE's directly, so this test follows
    // the same mapping as the lasso's shift.
    bool isEraseClick (const juce::ModifierKeys& mods)
    {
        return platform::toKitModifiers (mods).control || mods.isRightButtonDown();
    }

    // A phantom's identity string is made of its bar, position and duration, so it goes stale as
    // soon as one of them changes. Call this after such a change. The null undo manager keeps the
    // write out of any undo history.
    void rewriteIdentity (Note& note)
    {
        note.getValueTree().setProperty (ids::phantomIdf, Note::PhantomIdf (note.getBarId(), note.getPos(), note.getDur()).toString(), nullptr);
    }
} // namespace

PointerEvent PointerEvent::from (const juce::MouseEvent& e)
{
    return { e.eventComponent, e.position, e.mods, e.getOffsetFromDragStart().toFloat(), e.mouseWasDraggedSinceMouseDown() };
}

// The listener sits on the stateTree member, because JUCE ties listeners to the ValueTree object
// they were added to; a temporary from getValueTree would drop it at once. The closing setMode
// takes over the tool already active, since no property change will announce it.
RollGridTool::RollGridTool (MultiLaneSvc& multiLaneToUse, Lane& lane, KeyEditorState& state, OxtRoles<IOxtScore, IOxtHostActions> toolsToUse)
    : multiLane (multiLaneToUse), referenceLane (lane), keyEditorState (state), stateTree (state.getValueTree()), tools (toolsToUse)
{
    stateTree.addListener (this);
    setMode (modeOf (keyEditorState.getActiveTool()));
}

RollGridTool::~RollGridTool()
{
    // Both registrations hold a raw pointer to this object, so they have to go before it does.
    stateTree.removeListener (this);
    multiLane.setHintsPainter (nullptr);
}

SnapSettings RollGridTool::snapSettings() const
{
    return SnapSettings (stateTree.getChildWithName (ids::SNAP_SETTINGS));
}

// Visits the notes of all tracks that have a staff, skipping children of other types. The callback
// runs while the note lists are being walked, so it may set properties but must not add or remove
// notes; removeDeleteRequestedNotes collects first for that reason.
template <typename Fn>
void RollGridTool::forEachNote (Fn&& fn)
{
    const auto list = tools.get<IOxtScore>().getScore().findTrackList();
    if (! list)
        return;
    for (const auto& node : *list)
        if (const auto staff = Track (node).findStaff())
            for (const auto& child : staff->getNoteListSt())
                if (child.hasType (ids::NOTE))
                    fn (*staff, Note (child));
}

// Running clip gestures are cancelled, not committed, and their flags cleared before the mode
// changes, so a later drag or release finds nothing of them to continue. The cursor refresh must
// follow the assignment, because chooseCursor reads the new mode.
void RollGridTool::setMode (RollGridToolMode newMode)
{
    endLasso();
    if (clipDragging)
        clipDrag.cancel();
    if (clipTrimming)
        clipTrim.cancel();
    clipDragging = clipTrimming = false;
    clearSplitLine();
    mode = newMode;
    // Only Pointer mode starts a lasso, so only then is there a hint to paint.
    multiLane.setHintsPainter (mode == RollGridToolMode::Pointer ? this : nullptr);
    refreshCursorForLastHover();
    multiLane.repaintAllRollGrids();
}

// A ValueTree listener also hears changes in child trees, which is how the snap settings' edits
// arrive here. They need only a repaint: snapSettings() reads the tree again at each use.
void RollGridTool::valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property)
{
    if (tree == stateTree && property == ids::activeTool)
        setMode (modeOf (keyEditorState.getActiveTool()));
    else if (tree.hasType (ids::SNAP_SETTINGS) && SnapSettings::isSetting (property))
        multiLane.repaintAllRollGrids();
}

EditNoteSubMode RollGridTool::subModeFromHit (const RollHitResult& hit, float)
{
    if (hit.kind == RollHitResult::NoteStart)
        return EditNoteSubMode::ResizeStart;
    if (hit.kind == RollHitResult::NoteEnd)
        return EditNoteSubMode::ResizeEnd;
    return EditNoteSubMode::Move;
}

// The order of the tests is the precedence. A running erase, trim or clip drag wins over the hit,
// because the pointer may have left the clip or note it began on; a trim therefore asks clipTrim
// for its edge instead of looking at hit.kind.
cursors::Type RollGridTool::chooseCursor (const RollHitResult& hit, float x) const
{
    if (erasing)
        return cursors::Eraser;
    if (mode == RollGridToolMode::Scissors)
        return hit.clip ? cursors::Scissors : cursors::Normal;
    if (clipTrimming)
        return clipTrim.getEdge() == AudioClipGroupTrim::Edge::End ? cursors::RightResize : cursors::LeftResize;
    if (clipDragging)
        return cursors::PointingHand;
    if (hit.kind == RollHitResult::ClipStart)
        return cursors::LeftResize;
    if (hit.kind == RollHitResult::ClipEnd)
        return cursors::RightResize;
    if (hit.clip)
        return cursors::PointingHand;
    if (hit.track)
        return mode == RollGridToolMode::Pointer ? cursors::Lasso : cursors::Normal;
    if (noteEdit || lassoActive || phantomDraw)
        return cursors::Normal;
    if (mode == RollGridToolMode::Phantom)
        return cursors::Phantom;
    if (hit.note != nullptr)
    {
        const auto subMode = subModeFromHit (hit, x);
        if (subMode == EditNoteSubMode::ResizeStart)
            return cursors::LeftResize;
        if (subMode == EditNoteSubMode::ResizeEnd)
            return cursors::RightResize;
        return cursors::Normal;
    }
    return cursors::Lasso;
}

// Also called at the end of each handled drag step, so the cursor and the split line keep up
// during a gesture when no plain move events come. The stored component, hit and x are what
// refreshCursorForLastHover works from.
cursors::Type RollGridTool::pointerHover (const PointerEvent& e, const RollHitResult& hit)
{
    if (mode == RollGridToolMode::Scissors)
        updateSplitLine (e, hit);
    const auto type = chooseCursor (hit, e.position.x);
    if (e.component != nullptr)
        e.component->setMouseCursor (cursors::get (type));
    hoverComponent = e.component;
    hoverHit = hit;
    hoverX = e.position.x;
    return type;
}

void RollGridTool::updateCursor (const juce::MouseEvent& e, const RollHitResult& hit)
{
    pointerHover (PointerEvent::from (e), hit);
}

void RollGridTool::refreshCursorForLastHover()
{
    if (! hoverHit || hoverComponent == nullptr)
        return;
    hoverComponent->setMouseCursor (cursors::get (chooseCursor (*hoverHit, hoverX)));
}

// The untyped target must point to a RollHitResult; the cast cannot check it. Null means there is
// no hit, and the press is ignored.
void RollGridTool::handleMouseDown (const juce::MouseEvent& e, const void* target)
{
    if (target == nullptr)
        return;
    pointerDown (PointerEvent::from (e), *static_cast<const RollHitResult*> (target));
}

void RollGridTool::handleMouseDrag (const juce::MouseEvent& e, const RollHitResult& hit)
{
    pointerDrag (PointerEvent::from (e), hit);
}

void RollGridTool::handleMouseUp (const juce::MouseEvent& e)
{
    pointerUp (PointerEvent::from (e));
}

// The track is selected first, in all modes. Then the order decides: Scissors takes the press
// whatever was hit, an audio track's hit comes next, and only then the erase click. So a right
// click erases on note rows in Pointer and Phantom mode, but on a clip it starts a drag or trim.
void RollGridTool::pointerDown (const PointerEvent& e, const RollHitResult& hit)
{
    mouseDownComponent = e.component;
    auto& selection = tools.get<IOxtScore>().getSelectionSvc();

    if (hit.track)
        lanes::selectFromMouse (selection, Track (*hit.track), e.mods);
    else if (const auto track = Track::fromStaff (hit.staff))
        lanes::selectFromMouse (selection, *track, e.mods);

    if (mode == RollGridToolMode::Scissors)
    {
        if (hit.track && hit.clip)
            if (const auto tick = splitTicksFor (e, hit))
            {
                splitClip (Track (*hit.track), AudioClip (*hit.clip), *tick, mediaRegistry());
                // The split has just changed the clips, so the line is worked out again without
                // waiting for the mouse to move.
                updateSplitLine (e, hit);
            }
        return;
    }

    if (hit.track)
    {
        if (hit.kind == RollHitResult::ClipStart || hit.kind == RollHitResult::ClipEnd)
            startClipTrim (hit);
        else if (hit.clip)
            startClipDrag (hit);
        else if (mode == RollGridToolMode::Pointer)
            startLasso (e, LassoTarget::Clips);
        return;
    }

    if (isEraseClick (e.mods))
    {
        // An erase stroke works on notes, so selected clips are let go first. The press itself
        // counts as the first step of the stroke, which lets a single click erase.
        selection.clearClips();
        erasing = true;
        erasedAny = false;
        onEraseMouseDrag (hit);
        return;
    }

    if (mode == RollGridToolMode::Pointer)
    {
        if (hit.kind == RollHitResult::Empty)
            startLasso (e, LassoTarget::Notes);
        else if (hit.note != nullptr)
        {
            editSubMode = subModeFromHit (hit, e.position.x);
            onNoteMouseDown (hit);
        }
    }
    else if (mode == RollGridToolMode::Phantom && hit.kind == RollHitResult::Empty)
        onPhantomMouseDown (e, hit);
}

void RollGridTool::pointerDrag (const PointerEvent& e, const RollHitResult& hit)
{
    if (clipTrimming)
    {
        // Without real movement the trim gets no update, so a plain click on an edge does not feed
        // it a delta.
        if (e.dragged)
            clipTrim.update (clipDeltaTicks (e), snapSettings());
    }
    else if (clipDragging)
    {
        if (e.dragged)
        {
            // The target lane is looked up in screen coordinates, since the event's position is
            // relative to the component where the drag began and the pointer may now be over
            // another track's lane.
            const auto screen = e.component != nullptr ? e.component->localPointToGlobal (e.position).roundToInt() : e.position.roundToInt();
            clipDrag.update (clipDeltaTicks (e), snapSettings(), multiLane.findAudioLaneAt (screen));
        }
    }
    else if (lassoActive)
    {
        // The lasso lives in the container's coordinates because it can span several lanes. The
        // rectangle is built from two opposite corners in either order: from (100, 80) to (40,
        // 120) it starts at (40, 80) and is 60 wide and 40 high.
        const auto point = multiLane.containerPointFrom (e.component, e.position).roundToInt();
        lassoRect = juce::Rectangle<int> (lassoStart, point).toFloat();
        multiLane.selectInContainerRect (lassoRect, lassoAdd, lassoTarget);
        multiLane.repaintContainer();
    }
    else if (erasing)
        onEraseMouseDrag (hit);
    else if (phantomDraw)
        onPhantomMouseDrag (e);
    else if (noteEdit)
        onNoteMouseDrag (e);
    else
        return;

    pointerHover (e, hit);
}

// Finishes the one gesture in progress; a release after a press that started none just forgets the
// component.
void RollGridTool::pointerUp (const PointerEvent&)
{
    if (clipTrimming)
    {
        clipTrim.commit();
        clipTrimming = false;
    }
    else if (clipDragging)
    {
        clipDrag.commit();
        clipDragging = false;
    }
    else if (lassoActive)
        endLasso();
    else if (erasing)
    {
        sendEraseMessage();
        erasing = false;
    }
    else if (phantomDraw)
        onPhantomMouseUp();
    else if (noteEdit)
    {
        sendEditNoteMessage();
        noteEdit = false;
    }
    mouseDownComponent = nullptr;
}

MediaRegistry RollGridTool::mediaRegistry()
{
    return tools.get<IOxtScore>().getScore().getOrCreateScoreMetaData().getOrCreateMediaRegistry();
}

// The distance runs from the mouse-down, not from the previous event, so each result is the whole
// shift so far and must replace the last one, not be added to it.
int RollGridTool::clipDeltaTicks (const PointerEvent& e) const
{
    return roundToInt (referenceLane.viewWidthToTicks (e.dragDistance.x));
}

void RollGridTool::startClipTrim (const RollHitResult& hit)
{
    // A clip that is already selected keeps the selection, so the trim acts on the whole group; an
    // unselected one first becomes the only selection. This must happen before begin, which is
    // handed the selection.
    AudioClip clip (*hit.clip);
    if (! clip.isSelected())
        tools.get<IOxtScore>().getSelectionSvc().selectOnly (clip);
    const auto edge = hit.kind == RollHitResult::ClipEnd ? AudioClipGroupTrim::Edge::End : AudioClipGroupTrim::Edge::Start;
    clipTrim.begin (tools.get<IOxtScore>().getSelectionSvc(), edge, mediaRegistry());
    clipTrimming = true;
}

void RollGridTool::startClipDrag (const RollHitResult& hit)
{
    AudioClip clip (*hit.clip);
    if (! clip.isSelected())
        tools.get<IOxtScore>().getSelectionSvc().selectOnly (clip);
    clipDrag.begin (tools.get<IOxtScore>().getSelectionSvc(), Track (*hit.track));
    clipDragging = true;
}

// Gives the snapped tick for a cut, or nothing when the event is not from an audio lane, no clip
// was hit, or canSplitAt refuses the tick. The line and the cut both use it, so the clip is split
// where the line was drawn.
std::optional<int> RollGridTool::splitTicksFor (const PointerEvent& e, const RollHitResult& hit) const
{
    auto* lane = dynamic_cast<AudioLane*> (e.component);
    if (lane == nullptr || ! hit.clip)
        return std::nullopt;
    const auto tick = snapSettings().snapToFloor (roundToInt (lane->viewXToTicks (e.position.x)));
    if (! canSplitAt (AudioClip (*hit.clip), tick))
        return std::nullopt;
    return tick;
}

// At most one lane shows the line: when the pointer moves to another lane, or off the audio lanes,
// the previous one is cleared before splitLane is replaced.
void RollGridTool::updateSplitLine (const PointerEvent& e, const RollHitResult& hit)
{
    auto* lane = dynamic_cast<AudioLane*> (e.component);
    if (splitLane != nullptr && splitLane.getComponent() != lane)
        splitLane->setSplitLineX (std::nullopt);
    splitLane = lane;
    if (lane == nullptr)
        return;
    if (const auto tick = splitTicksFor (e, hit))
        lane->setSplitLineX (lane->tickPositionToViewX (*tick));
    else
        lane->setSplitLineX (std::nullopt);
}

void RollGridTool::clearSplitLine()
{
    if (splitLane != nullptr)
        splitLane->setSplitLineX (std::nullopt);
    splitLane = nullptr;
}

void RollGridTool::startLasso (const PointerEvent& e, LassoTarget target)
{
    lassoStart = multiLane.containerPointFrom (e.component, e.position).roundToInt();
    lassoRect = juce::Rectangle<float> (static_cast<float> (lassoStart.x), static_cast<float> (lassoStart.y), 0.0f, 0.0f);
    lassoVisible = lassoActive = true;
    lassoAdd = platform::toKitModifiers (e.mods).shift;
    lassoTarget = target;
    // Notes and clips are not lassoed together, so starting on one kind drops the other kind's
    // selection, even when shift asks to add.
    if (target == LassoTarget::Notes)
        tools.get<IOxtScore>().getSelectionSvc().clearClips();
    else
        tools.get<IOxtScore>().getSelectionSvc().clearNotes();
}

// setMode calls this at each change, so it returns early to spare a repaint when no lasso is
// there.
void RollGridTool::endLasso()
{
    if (! lassoActive && ! lassoVisible)
        return;
    lassoActive = lassoVisible = false;
    multiLane.repaintContainer();
}

void RollGridTool::paintHints (ToolCanvas&, juce::Graphics& g)
{
    if (! lassoVisible)
        return;
    g.setColour (juce::Colour (0x330065a3));
    g.fillRect (lassoRect);
    g.setColour (juce::Colour (0xff3fa9f5));
    g.drawRect (lassoRect, 1.0f);
}

// Adds the note to the selection and then marks the whole selection, so notes selected before the
// stroke go with it. Phantoms are only flagged here; they stay in the staff until the release,
// because the erase action is still to be built from the selection.
void RollGridTool::onEraseMouseDrag (const RollHitResult& hit)
{
    if (hit.note == nullptr)
        return;

    erasedAny = true;
    auto& selection = tools.get<IOxtScore>().getSelectionSvc();
    selection.setSelected (hit.note->getNote(), true);
    for (auto note : selection.getSelectedNotes())
    {
        if (note.isPhantom())
            note.getValueTree().setProperty (ids::deleteRequested, true, nullptr);
        else
            note.resetWrittenSound();
    }
}

void RollGridTool::sendEraseMessage()
{
    // A stroke that met no note erases nothing: sending the earlier
    // selection would erase notes the user never touched.
    if (erasedAny)
    {
        actions::NoteErase action;
        if (action.rebuildFromSelection (tools.get<IOxtScore>().getSelectionSvc()).isNotEmpty())
        {
            actions::setArgWithDataStr (action, action.getDataStr());
            tools.get<IOxtHostActions>().getProductActionSender().sendAction (action, false);
        }
    }
    // Comes after the action, which reads the selected notes while the flagged phantoms are still
    // in their staffs.
    removeDeleteRequestedNotes();
    erasedAny = false;
}

void RollGridTool::removeDeleteRequestedNotes()
{
    std::vector<std::pair<Staff, Note>> doomed;
    forEachNote ([&] (const Staff& staff, Note note)
                 {
        if (static_cast<bool> (note.getValueTree().getProperty (ids::deleteRequested, false)))
            doomed.emplace_back (staff, note); });
    for (auto& [staff, note] : doomed)
        staff.removeNote (note);
}

void RollGridTool::onPhantomMouseDown (const PointerEvent& e, const RollHitResult& hit)
{
    if (! e.mods.isLeftButtonDown() || e.component == nullptr)
        return;
    auto* port = multiLane.getTrackLaneRollPort (hit.staff);
    if (port == nullptr)
        return;

    // Rows count down from pitch 127 at the top of the document: 3.5 rows down, floor gives 3 and
    // the pitch is 124.
    const auto row = port->viewToDocY (e.position.y) / natKeyHeight;
    const auto pitch = 127 - static_cast<int> (std::floor (row));

    auto& score = tools.get<IOxtScore>().getScore();
    const auto ticks = roundToInt (referenceLane.viewXToTicks (e.position.x));
    const auto poser = referenceLane.viewXtoPoser (e.position.x);
    // A new note must start inside the score: tick 0 is allowed, the total length itself is not.
    if (! poser || ticks < 0 || ticks >= score.getTotalTicks())
        return;

    const auto snap = snapSettings();
    auto staff = hit.staff;
    auto note = staff.addNote (poser->getBarId(), snap.snapToFloor (poser->getPos()), pitch, snap.snapDurationToFloor (1), Note::Phantom);
    note.setVel (100);
    // Keeps a handle to the node just added, so the drag and the release work on that same note.
    phantomNote = note.getValueTree();
    e.component->repaint();
    phantomDraw = true;
}

void RollGridTool::onPhantomMouseDrag (const PointerEvent& e)
{
    if (! phantomNote.isValid())
        return;
    // A leftward or tiny drag counts as one pixel, so the width is never zero or negative: -30 and
    // 1.9 both give 1, while 2 stays 2.
    auto px = e.dragDistance.x;
    if (px < 2.0f)
        px = 1.0f;
    const auto dur = snapSettings().snapDurationToFloor (roundToInt (referenceLane.viewWidthToTicks (px)));
    Note note (phantomNote);
    phantomNote.setProperty (ids::dur, dur, nullptr);
    rewriteIdentity (note);
    if (mouseDownComponent != nullptr)
        mouseDownComponent->repaint();
}

// The phantom stays in the staff after the insert is sent; clearing phantomNote only lets go of
// the handle.
void RollGridTool::onPhantomMouseUp()
{
    if (phantomNote.isValid())
    {
        actions::CommandNoteInsert action;
        actions::setArgWithDataStr (action, actions::CommandNoteInsert::buildPayloadFromNote (Note (phantomNote)));
        tools.get<IOxtHostActions>().getProductActionSender().sendAction (action, false);
    }
    phantomDraw = false;
    phantomNote = {};
}

// The selection is settled before previews begin, as each selected note gets one. Pressing a note
// that is already selected keeps the group, so all of it moves or resizes together.
void RollGridTool::onNoteMouseDown (const RollHitResult& hit)
{
    noteEdit = true;
    const auto note = hit.note->getNote();
    if (! note.isSelected())
        tools.get<IOxtScore>().getSelectionSvc().selectOnly (note);
    activatePreviewForSelectedNotes();
}

void RollGridTool::activatePreviewForSelectedNotes()
{
    for (auto note : tools.get<IOxtScore>().getSelectionSvc().getSelectedNotes())
        note.beginPreview();
}

// The delta since the mouse-down is applied afresh to each note's own position and length, not to
// the last preview, so rounding does not pile up. Written notes use their sounded values, and
// changes of length go through toWritten because their durations are not in timeline ticks.
void RollGridTool::onNoteMouseDrag (const PointerEvent& e)
{
    const auto delta = roundToInt (referenceLane.viewWidthToTicks (e.dragDistance.x));
    const auto snap = snapSettings();
    auto& score = tools.get<IOxtScore>().getScore();

    for (auto note : tools.get<IOxtScore>().getSelectionSvc().getSelectedNotes())
    {
        const bool written = note.isWritten();
        const auto p = written ? note.getCalcSoundPos() : note.getPos();
        const auto d = written ? note.getCalcSoundDur() : note.getDur();
        const auto toWritten = [&] (int ticks)
        { return written ? note.soundTicksFromTimelineTicks (ticks) : ticks; };

        int newPos = p, newDur = d;
        switch (editSubMode)
        {
            case EditNoteSubMode::ResizeEnd:
                newDur = snap.snapDurationToFloor (d + toWritten (delta));
                break;
            case EditNoteSubMode::ResizeStart:
                newPos = snap.snapToFloor (p + delta);
                // Moving the start takes the same amount off the length, which holds the end in
                // place. For an unwritten note at 480 lasting 480, a snapped start of 600 leaves
                // 360, and the end stays at 960.
                newDur = d - toWritten (newPos - p);
                break;
            case EditNoteSubMode::Move:
                newPos = snap.snapToFloor (p + delta);
                break;
        }

        // A written note keeps its bar, even if the new position lies outside it. Other notes are
        // moved to the bar that really holds the position; where there is none, the preview is
        // left as it was.
        if (written)
            note.updatePreview (note.getBarId(), newPos, newDur);
        else if (const auto real = score.getRealPoser (note.getBarId(), newPos))
            note.updatePreview (real->getBarId(), real->getPos(), newDur);
    }
}

// Finds the edited notes by their preview flag across all staffs, not by the selection. Each is
// committed before it is added, so the action describes the new values.
void RollGridTool::sendEditNoteMessage()
{
    actions::NoteSound action;
    auto& score = tools.get<IOxtScore>().getScore();

    forEachNote ([&] (const Staff&, Note note)
                 {
        if (! static_cast<bool> (note.getValueTree().getProperty (ids::previewMode, false)))
            return;

        if (note.isPhantom())
        {
            const auto preview = NotePreviewInfo::fromString (note.getValueTree()[ids::previewInfo].toString());
            int realPos = 0;
            // A phantom previewed where the score has no bar is neither committed nor sent.
            if (! score.getRealBarAndPos (preview.barId, preview.pos, realPos).isValid())
                return;
            note.commitPreview();
            action.addNote (note);
            // Follows addNote, so the action is filled while the phantom still carries its former
            // identity.
            rewriteIdentity (note);
        }
        else
        {
            note.commitPreview();
            action.addNote (note);
        } });

    // Sent even when nothing moved: a click sounds the selection.
    actions::setArgWithDataStr (action, action.getDataStr());
    tools.get<IOxtHostActions>().getProductActionSender().sendAction (action, false);
}
} // namespace oxt::roll
