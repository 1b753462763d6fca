/*
 * Builds the editor's child components over the score's trees and keeps layout, zoom and scroll in
 * step with user input and tree changes. Horizontal zoom from the wheel, the zoomer or the ruler
 * ends in applyZoomRatioX, while vertical scrolling changes vScrollOffset and ends in
 * updateTrackLayout. The velocity and automation methods write the wanted lane type into the
 * staves' metadata instead of touching the lanes. Tree callbacks then resync rows, lay out again
 * or repaint, depending on the type of the node that changed. Later parts hold references to
 * earlier ones, so construction order matters and the destructor takes them down in reverse.
 */
#include "tools/oxt/window/KeyEditor.h"

#include "platform/KeyModifiers.h"
#include "tools/oxt/automation/AuMod.h"
#include "tools/oxt/iface/IOxtera.h"
#include "tools/oxt/model/Ids.h"
#include "tools/oxt/model/SelectionSvc.h"

#include <cmath>

namespace oxt
{
namespace
{
    // Nearest integer, halves to even.
    int roundHalfEven (double v) { return static_cast<int> (std::nearbyint (v)); }
} // namespace

// Members are initialised in the header's declaration order, and this list relies on it: score
// comes from context, keyEditorState from score, and laneContext from both.
KeyEditor::KeyEditor (KeyEditorContext c, Transport& t, IOxtera& toolToUse)
    : context (std::move (c)),
      score (context.getScore()),
      tool (toolToUse),
      keyEditorState (score.getOrCreateScoreMetaData().getOrCreateKeyEditorState()),
      laneContext (score, keyEditorState.getOrCreateCameraState(), SnapSettings (keyEditorState.getOrCreateSnapSettings())),
      tempoState (tool.getOxtState().getOrCreateTempoState()),
      transport (t),
      tempoTab (tempoState)
{
    // Comes first because the roll grid tool below is handed this viewport's ruler.
    viewport = std::make_unique<viewport::EditorViewportController> (transport, laneContext, tool);

    tracksArea = std::make_unique<TracksArea> (tool, laneContext, context.getTrackStyleSvc());
    tracksArea->onLayoutInvalidated = [this] { updateTrackLayout(); };
    // Registering with nested children lets wheel events from deep inside a lane reach
    // mouseWheelMove. Both callbacks are set before syncTracksFromScore runs, so they are in place
    // for the first rows.
    tracksArea->onLaneCreated = [this] (TrackLane& lane) { lane.addMouseListener (this, true); };

    multiLaneSvc = std::make_unique<TrackLanesMultiLaneSvc> (tracksArea->getLanesColumn(), tool);
    rollGridTool = std::make_unique<roll::RollGridTool> (*multiLaneSvc, viewport->ruler, keyEditorState, tool);
    tracksArea->getLanesColumn().setRollGridTool (rollGridTool.get());

    tempoTray = std::make_unique<TempoTray> (score.getOrCreateTempoCurve(), laneContext, tool, tempoState,
                                             [&transportRef = transport] { return transportRef.getPlayLinePoser(); });

    mainToolbar = std::make_unique<MainToolbar> (keyEditorState, transport, tool);
    addAndMakeVisible (*mainToolbar);

    // Runs only once tracksArea and tempoTray exist, because the onViewChanged callback it
    // installs uses both without a null check.
    showViewport();

    addAndMakeVisible (*tracksArea);
    addKeyListener (&tracksArea->getLanesColumn());

    showZoomers();

    vScrollBar.addListener (this);
    vScrollBar.setAutoHide (false);
    addAndMakeVisible (vScrollBar);

    viewport->ruler.addListener (this);

    addAndMakeVisible (tempoTab);
    addChildComponent (*tempoTray);
    // Must come before resized(), which gives the tray bounds only when it is visible.
    applyTempoTrayVisibility();
    resized();
    repaint();

    tempoTree = tempoState.getValueTree();
    tempoTree.addListener (this);

    tracksArea->syncTracksFromScore();
    // Lays out a second time because the rows did not exist during the first pass.
    resized();

    // Listening to the score starts after the first sync, so a track or staff node added during
    // that sync does not call back into syncTracks.
    scoreTree = score.getValueTree();
    scoreTree.addListener (this);
    keyEditorTree = keyEditorState.getValueTree();
    keyEditorTree.addListener (this);
}

void KeyEditor::showViewport()
{
    addAndMakeVisible (*viewport);
    // Components added later would otherwise cover the viewport, as the tracks area is added after
    // it.
    viewport->setAlwaysOnTop (true);
    // The viewport itself lets clicks fall through to the rows beneath, while its children, such
    // as the ruler, still receive them.
    viewport->setInterceptsMouseClicks (false, true);
    viewport->onViewChanged = [this]
    {
        tracksArea->repaint();
        tempoTray->repaint();
    };
    viewport->labelsToKeepClear = [this]
    {
        juce::RectangleList<int> labels;
        if (tempoTray == nullptr || ! tempoTray->isVisible())
            return labels;
        auto& lane = tempoTray->getLane();
        // Each mark's box is clipped to the lane, so a box from x -10 to 30 counts as 0 to 30 and
        // one wholly outside is dropped. The rest is converted to viewport coordinates, the space
        // the caller works in.
        for (const auto& mark : lane.getMarkElems())
            if (const auto box = mark->viewBounds().getSmallestIntegerContainer().getIntersection (lane.getLocalBounds()); ! box.isEmpty())
                labels.add (viewport->getLocalArea (&lane, box));
        return labels;
    };
}

void KeyEditor::showZoomers()
{
    vZoomer.setValueRange (minZoomRatioY, maxZoomRatioY, 1.0f);
    vZoomer.attachProperty (keyEditorState.getValueTree(), ids::globalVerticalZoom);
    vZoomer.setVertical (true);
    addAndMakeVisible (vZoomer);

    hZoomer.setValueRange (minZoomRatioX, maxZoomRatioX, 1.0f);
    hZoomer.setVertical (false);
    // Set before setValueAndTrigger below, so the handler is already in place when the stored zoom
    // is restored.
    hZoomer.onChange = [this] (float ratio) { setZoomRatioXWithPlayLineAnchor (ratio); };
    addAndMakeVisible (hZoomer);

    const auto camera = laneContext.getCameraState().getValueTree();
    // A camera without a stored zoom counts as baseZoomX, which gives ratio 1. A stored 0.3125
    // gives 0.3125 / 0.15625 = 2.
    const float zoomX = camera.hasProperty (ids::zoomX) ? static_cast<float> (camera[ids::zoomX]) : baseZoomX;
    const float ratio = zoomX / baseZoomX;
    hZoomer.setValueAndTrigger (ratio);
    zoomRatioX = ratio;
}

KeyEditor::~KeyEditor()
{
    scoreTree.removeListener (this);
    keyEditorTree.removeListener (this);
    tempoTree.removeListener (this);
    vScrollBar.removeListener (this);
    removeKeyListener (&tracksArea->getLanesColumn());
    // Lanes outlive nothing of ours, but take our registration off them
    // before the children go.
    tracksArea->forEachLane ([this] (TrackLane& lane) { lane.removeMouseListener (this); });
    // Users go before what they refer to: the roll grid tool before the multi-lane service and the
    // ruler's viewport, and the service before the tracks area whose lanes column it was given.
    mainToolbar.reset();
    tempoTray.reset();
    rollGridTool.reset();
    multiLaneSvc.reset();
    tracksArea.reset();
    viewport.reset();
}

//==============================================================================
int KeyEditor::calcInitialWidth (int)
{
    // The 120 matches what resized() takes off the width for the viewport (100 on the left, 20 on
    // the right), so at this width the viewport is as wide as the score view.
    return roundHalfEven (viewport->getScoreViewWidth()) + 120;
}

// Reads the viewport's current height, so resized() must place the viewport before calling this.
int KeyEditor::getTrayHeight() const
{
    const int v = viewport != nullptr ? viewport->getHeight() : 0;
    const auto position = tempoState.getToggleSizePosition();
    // In resized() the viewport is h - 30 high, so this gives h - 90, the height of the tracks
    // area: the tray covers it entirely.
    if (position == OxtTempoState::Bottom)
        return v - 60;
    // Halfway between the base height and the Bottom height. With a 600 px editor the viewport is
    // 570 high and the tray 200 + (570 - 260) / 2 = 355, midway between 200 and 510.
    if (position == OxtTempoState::Middle)
        return getHeight() > v ? trayBaseHeight + (v - 260) / 2 : trayBaseHeight;
    return trayBaseHeight;
}

void KeyEditor::paint (juce::Graphics& g) { g.fillAll (juce::Colour (0xff666666)); }

void KeyEditor::resized()
{
    // Guards against a layout pass that arrives before the constructor has built all four parts.
    if (viewport == nullptr || tracksArea == nullptr || tempoTray == nullptr || mainToolbar == nullptr)
        return;

    const int w = getWidth(), h = getHeight();
    mainToolbar->setBounds (100, 0, w, 30);
    viewport->setBounds (100, 30, w - 120, h - 30);
    tempoTab.setBounds (0, 50, 100, 20);
    if (tempoTray->isVisible())
        tempoTray->setBounds (0, 70, w - 20, getTrayHeight());
    tracksArea->setBounds (0, 70, w - 20, h - 90);
    vScrollBar.setBounds (w - 20, 70, 20, h - 90);
    vZoomer.setBounds (w - 20, 30, 20, 40);
    hZoomer.setBounds (w - 100, h - 20, 100, 20);
    // Last, because it reads the heights just given to the tray and the tracks area.
    updateTrackLayout();
}

void KeyEditor::updateTrackLayout()
{
    if (tracksArea == nullptr)
        return;
    // A hidden tray keeps its old bounds, so its height counts as 0 here and the rows take the
    // space back.
    const int trayHeight = tempoTray != nullptr && tempoTray->isVisible() ? tempoTray->getHeight() : 0;
    tracksArea->updateTrackLayout (trayHeight, vScrollOffset, tracksArea->getLanesColumn().getHeight(), vScrollBar, vScrollOffset);
    tracksArea->resized();
}

//==============================================================================
void KeyEditor::setZoomRatioXWithPlayLineAnchor (float ratio)
{
    if (viewport == nullptr)
        return;
    // The play line's view x and the document x under it are both taken at the old zoom;
    // applyZoomRatioX then brings them together again at the new one.
    const float viewX = viewport->poserToViewX (transport.getPlayLinePoser());
    applyZoomRatioX (ratio, viewport->viewXToDocX (viewX), viewX);
}

void KeyEditor::onRulerMsg (const ruler::RulerMsg& message)
{
    if (message.kind != ruler::RulerMsg::Kind::zoom || viewport == nullptr)
        return;
    const float ratio = message.zoomX / baseZoomX;
    // Brings the zoomer in line with the ruler. The zoom is applied by the next call, around the
    // ruler's own anchor rather than the play line that the zoomer's handler uses.
    hZoomer.setValue (ratio);
    applyZoomRatioX (ratio, message.anchorDocX, message.anchorViewX);
}

void KeyEditor::applyZoomRatioX (float ratio, float anchorDocX, float anchorViewX)
{
    zoomRatioX = juce::jlimit (minZoomRatioX, maxZoomRatioX.value, ratio);
    viewport->setZoomX (baseZoomX * zoomRatioX);
    // Must follow setZoomX, since the anchor's view offset has to be measured in document units at
    // the new zoom. If the anchor is at document x 1000 and that offset now spans 640 units, the
    // scroll becomes 360.
    viewport->setScrollX (anchorDocX - viewport->viewWidthToDocWidth (anchorViewX), true);
    viewport->repaint();
}

void KeyEditor::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    // The wheel's address alone could be reused by a later event, so time and source component
    // must match too. The stored pointer is only compared, never dereferenced.
    if (&wheel == lastWheel && e.eventTime == lastWheelTime && e.originalComponent == lastWheelComponent)
        return;
    lastWheel = &wheel;
    lastWheelTime = e.eventTime;
    lastWheelComponent = e.originalComponent;

    if (viewport == nullptr || tracksArea == nullptr)
        return;

    const auto kit = platform::toKitModifiers (e.mods);
    // Only the direction matters for zoom and horizontal scroll, which move in fixed steps of 0.1
    // ratio or 80 px however large the delta is.
    const bool positive = wheel.deltaX > 0.0f || wheel.deltaY > 0.0f;

    bool overRoll = false;
    tracksArea->forEachLane ([&] (TrackLane& lane)
                             {
                                 // Audio tracks are ruled out before the roll port is asked for.
                                 if (! lane.getTrack().isAudio() && e.originalComponent == &lane.getRollPort().getGrid())
                                     overRoll = true;
                             });

    if (overRoll)
    {
        if (kit.control)
        {
            setZoomRatioXWithPlayLineAnchor (zoomRatioX + (positive ? 0.1f : -0.1f));
        }
        else if (kit.shift)
        {
            auto d = viewport->viewWidthToDocWidth (80.0f);
            if (positive)
                d = -d;
            viewport->setScrollX (viewport->getScrollX() + d, true);
        }
        // A wheel over a roll grid ends here even without a modifier, so it does not scroll the
        // rows from this handler.
        return;
    }

    if (vScrollBar.isVisible() && ! kit.control)
    {
        // Falls back to the horizontal delta when the vertical one is zero. A delta of 0.5 lowers
        // the offset by 20 px, so 100 becomes 80.
        const float v = wheel.deltaY != 0.0f ? wheel.deltaY : wheel.deltaX;
        if (v != 0.0f)
        {
            vScrollOffset -= roundHalfEven (static_cast<double> (v) * 40.0);
            updateTrackLayout();
        }
    }
}

void KeyEditor::scrollBarMoved (juce::ScrollBar* bar, double newRangeStart)
{
    if (bar != &vScrollBar)
        return;
    vScrollOffset = roundHalfEven (newRangeStart);
    updateTrackLayout();
}

//==============================================================================
void KeyEditor::centerContentVertically()
{
    if (tracksArea != nullptr)
        tracksArea->centerAllRollPortsVertically();
    if (viewport != nullptr)
        viewport->updateHScrollBarLimits();
}

void KeyEditor::scrollToActiveRegion()
{
    if (viewport == nullptr)
        return;
    // 15 percent of the width, such as 120 px of 800. A viewport with no real width yet gives less
    // than 1 px, and 40 px is used instead.
    float margin = 0.15f * static_cast<float> (viewport->getWidth());
    if (margin < 1.0f)
        margin = 40.0f;

    const auto start = score.getActiveRegion().from;
    float docX = 0.0f;
    const auto bar = score.getBar (start.getBarId());
    // The region stores a bar id and a position within that bar, so a bar at 3840 with position
    // 480 gives document x 4320. If the bar is not found, document x 0 is used.
    if (bar.isValid())
        docX = static_cast<float> (static_cast<int> (bar.getProperty (ids::globalPos, 0)) + start.getPos());
    viewport->setScrollX (docX - viewport->viewWidthToDocWidth (margin), true);
}

void KeyEditor::setTempoCurveLoadingOverlayVisible (bool visible)
{
    if (tempoTray != nullptr)
        tempoTray->setCurveLoadingOverlayVisible (visible);
}

bool KeyEditor::isTempoCurveLoadingOverlayVisible() const
{
    auto* overlay = tempoTray != nullptr ? tempoTray->getLoadingOverlay() : nullptr;
    return overlay != nullptr && overlay->isVisible();
}

void KeyEditor::unselectAllRollNotes() { tool.getSelectionSvc().clearAll(); }
void KeyEditor::deleteSelectedClips() { tool.getSelectionSvc().removeSelectedClips(); }

//==============================================================================
void KeyEditor::forEachStaffMetaData (const std::function<void (StaffMetaData&)>& fn)
{
    auto list = score.getTrackList();
    for (int i = 0; i < list.getNumChildren(); ++i)
    {
        const Track track (list.getChild (i));
        if (auto staff = track.findStaff())
        {
            // Metadata is created where a staff has none, so even a call that only reads it can
            // add nodes to the score. Tracks without a staff are skipped.
            auto meta = staff->getOrCreateStaffMetaData();
            fn (meta);
        }
    }
}

std::optional<int> KeyEditor::auLaneController (int laneId)
{
    for (const auto& config : tool.getAuMod().getLaneConfigs())
        if (config.id == laneId)
        {
            // Stored as a signed byte: pitch bend (254) reads as -2.
            const int controller = static_cast<int> (config.controller);
            // Only zero means that the tab has no controller; negative values such as -2 are valid
            // and pass through.
            if (controller == 0)
                return std::nullopt;
            return controller;
        }
    return std::nullopt;
}

void KeyEditor::showVelCon()
{
    forEachStaffMetaData ([] (StaffMetaData& meta) { meta.setShowLane (LaneType::Velocity); });
}

void KeyEditor::hideVelCon()
{
    forEachStaffMetaData ([] (StaffMetaData& meta)
                          {
                              // A staff showing its automation lane keeps it, since both kinds
                              // share this one setting.
                              if (meta.getShowLane() == LaneType::Velocity)
                                  meta.setShowLane (LaneType::None);
                          });
}

void KeyEditor::showAuCon (int laneId)
{
    // Looked up before any staff is touched, so a failed lookup leaves the lanes as they were.
    const auto controller = auLaneController (laneId);
    if (! controller)
        return;
    forEachStaffMetaData ([&] (StaffMetaData& meta)
                          {
                              meta.setShowLane (LaneType::Automation);
                              meta.setAutomationLaneControl (*controller);
                          });
}

void KeyEditor::hideAuCon()
{
    // Unlike hideVelCon, this clears the setting whatever lane type it holds.
    forEachStaffMetaData ([] (StaffMetaData& meta) { meta.setShowLane (LaneType::None); });
}

void KeyEditor::toggleAuCon (int laneId)
{
    // One visible lane is enough to count as shown. If the lane shows under one staff of three,
    // the first press hides it and the next shows it under all three.
    bool shown = false;
    if (tracksArea != nullptr)
        tracksArea->forEachLane ([&] (TrackLane& lane)
                                 { shown = shown || lane.auLaneIsVisible (laneId); });
    if (shown)
        hideAuCon();
    else
        showAuCon (laneId);
}

//==============================================================================
void KeyEditor::syncTracks()
{
    if (tracksArea == nullptr)
        return;
    tracksArea->syncTracksFromScore();
    updateTrackLayout();
}

void KeyEditor::updateHScrollRange()
{
    // The limits change without notification, so no scrollBarMoved call results from the
    // adjustment.
    if (viewport != nullptr)
        viewport->getScrollBar().setRangeLimits (0.0, static_cast<double> (score.getTotalTicks()), juce::dontSendNotification);
}

void KeyEditor::applyTempoTrayVisibility()
{
    tempoTray->setVisible (tempoState.getShow() == OxtTempoState::Shown);
}

void KeyEditor::valueTreeChildAdded (juce::ValueTree&, juce::ValueTree& child)
{
    if (child.hasType (ids::TRACK) || child.hasType (ids::STAFF))
        syncTracks();
    else if (child.hasType (ids::BAR))
        repaint();
}

void KeyEditor::valueTreeChildRemoved (juce::ValueTree&, juce::ValueTree& child, int)
{
    // Removing a whole track list sends one callback for the list and none for its tracks, so the
    // list's type is tested as well.
    if (child.hasType (ids::TRACKLIST) || child.hasType (ids::TRACK) || child.hasType (ids::STAFF))
    {
        syncTracks();
    }
    else if (child.hasType (ids::BAR))
    {
        updateHScrollRange();
        repaint();
    }
}

void KeyEditor::valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property)
{
    if (tree.hasType (ids::BAR) && property == ids::length)
    {
        updateHScrollRange();
    }
    else if (tree.hasType (ids::TEMPO_STATE) && property == ids::show)
    {
        // Visibility must change before resized(), which places only a visible tray and then gives
        // the rows their new top. The curve is requested last, and only on opening.
        applyTempoTrayVisibility();
        resized();
        repaint();
        if (tempoState.getShow() == OxtTempoState::Shown)
            tool.requestTempoCurveAfterTrayOpened();
    }
    else if (tree.hasType (ids::TEMPO_STATE) && property == ids::togglePosition)
    {
        resized();
        repaint();
    }
    else if (tree.hasType (ids::KEY_EDITOR_STATE) && property == ids::globalVerticalZoom)
    {
        repaint();
    }
}
} // namespace oxt
