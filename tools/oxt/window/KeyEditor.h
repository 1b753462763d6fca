#pragma once

#include "engine/comm/MessageListener.h"
#include "lang/Limit.h"
#include "tools/oxt/model/OxtState.h"
#include "tools/oxt/roll/RollGridTool.h"
#include "tools/oxt/tempo/TempoTray.h"
#include "tools/oxt/window/EditorViewportController.h"
#include "tools/oxt/window/IKeyEditor.h"
#include "tools/oxt/window/KeyEditorContext.h"
#include "tools/oxt/window/MainToolbar.h"
#include "tools/oxt/window/RulerMsg.h"
#include "tools/oxt/window/TracksArea.h"
#include "ui/gui/Zoomer.h"

#include <memory>

namespace oxt
{
class IOxtera;

/** The body of the key editor window: main toolbar, viewport with ruler,
    tempo tab and tray, and the tracks area with its vertical scroll bar and
    two zoomers. It turns the wheel into zoom and scroll, keeps the
    horizontal zoom anchored on the play line, shows and hides the staves'
    sub-lanes and follows the score tree. Message thread only. */
class KeyEditor : public IKeyEditor,
                  public comm::MessageListener,
                  private ruler::RulerMsgListener,
                  private juce::ValueTree::Listener,
                  public juce::ScrollBar::Listener
{
public:
    KeyEditor (KeyEditorContext context, Transport& transport, IOxtera& tool);
    ~KeyEditor() override;

    static constexpr float baseZoomX = 0.15625f;
    static constexpr float minZoomRatioX = 0.2f, minZoomRatioY = 0.2f;
    static constexpr lang::Limit<float> maxZoomRatioX { "maxZoomRatioX", 10.0f };
    static constexpr lang::Limit<float> maxZoomRatioY { "maxZoomRatioY", 2.0f };

    // What the window and its hub ask.
    void refreshPreferences() override {}
    /** The editor takes no named host messages of its own. */
    void onMessage (juce::String, juce::String) override {}
    void showVelCon() override;
    void setCommandNoteWorkingMode (bool) override {}
    int getRulerLeft() override { return 70; }
    /** The score's width in pixels plus the editor's margins. */
    int calcInitialWidth (int height) override;

    void hideVelCon();
    /** Shows the automation lane of that tab under every staff; nothing for
        an unknown tab or one without a controller. */
    void showAuCon (int laneId);
    void hideAuCon();
    /** Hides the automation lanes when that tab's lane is shown anywhere,
        else shows it. */
    void toggleAuCon (int laneId);

    void restoreUiState() {}
    void centerContentVertically();
    /** Puts the active region's start a little right of the left edge. */
    void scrollToActiveRegion();
    void setTempoCurveLoadingOverlayVisible (bool visible);
    bool isTempoCurveLoadingOverlayVisible() const;
    void unselectAllRollNotes();
    void deleteSelectedClips();

    /** Clamps the ratio to its range and zooms keeping the play line where it
        is on screen. */
    void setZoomRatioXWithPlayLineAnchor (float ratio);
    float getZoomRatioX() const { return zoomRatioX; }
    int getVScrollOffset() const { return vScrollOffset; }
    /** The tray's height for the current size position (visible or not). */
    int getTrayHeight() const;

    viewport::EditorViewportController& getViewport() { return *viewport; }
    TracksArea& getTracksArea() { return *tracksArea; }
    TempoTray& getTempoTray() { return *tempoTray; }
    TempoTab& getTempoTab() { return tempoTab; }
    MainToolbar& getMainToolbar() { return *mainToolbar; }
    juce::ScrollBar& getVScrollBar() { return vScrollBar; }
    gui::Zoomer& getVZoomer() { return vZoomer; }
    gui::Zoomer& getHZoomer() { return hZoomer; }
    OxtTempoState& getTempoState() { return tempoState; }

    void paint (juce::Graphics& g) override;
    void resized() override;
    bool keyPressed (const juce::KeyPress&) override { return false; }
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
    void scrollBarMoved (juce::ScrollBar* bar, double newRangeStart) override;

private:
    // Both bases take messages named onMessage; the ruler's reaches onRulerMsg.
    using ruler::RulerMsgListener::onMessage;
    void onRulerMsg (const ruler::RulerMsg& message) override;
    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;
    void valueTreeChildAdded (juce::ValueTree& parent, juce::ValueTree& child) override;
    void valueTreeChildRemoved (juce::ValueTree& parent, juce::ValueTree& child, int index) override;

    /** The viewport over the rows, on top and clear of the tempo marks' labels. */
    void showViewport();
    /** The vertical zoom on the key editor state, the horizontal one on the
        camera's zoom, both shown. */
    void showZoomers();

    /** Zooms to the ratio, clamped, keeping the document x under the view x. */
    void applyZoomRatioX (float ratio, float anchorDocX, float anchorViewX);
    void updateTrackLayout();
    void syncTracks();
    void updateHScrollRange();
    void applyTempoTrayVisibility();
    void forEachStaffMetaData (const std::function<void (StaffMetaData&)>& fn);
    /** The controller of that automation tab, or nothing for an unknown tab
        or one without a controller. */
    std::optional<int> auLaneController (int laneId);

    KeyEditorContext context;
    Score score;
    IOxtera& tool;
    KeyEditorState keyEditorState;
    LaneContext laneContext;
    OxtTempoState tempoState;
    Transport& transport;
    // JUCE keeps a tree's listeners in the handle they were added to.
    juce::ValueTree scoreTree, keyEditorTree, tempoTree;

    std::unique_ptr<viewport::EditorViewportController> viewport;
    std::unique_ptr<TracksArea> tracksArea;
    std::unique_ptr<TrackLanesMultiLaneSvc> multiLaneSvc;
    std::unique_ptr<roll::RollGridTool> rollGridTool;
    std::unique_ptr<TempoTray> tempoTray;
    juce::ScrollBar vScrollBar { true };
    int vScrollOffset = 0;
    float zoomRatioX = 1.0f;
    gui::Zoomer vZoomer, hZoomer;
    std::unique_ptr<MainToolbar> mainToolbar;
    TempoTab tempoTab;
    int trayBaseHeight = 200;

    // JUCE hands a wheel event that bubbles up from a lane to this editor as
    // well as to it as the lane's mouse listener; the second copy is dropped.
    const juce::MouseWheelDetails* lastWheel = nullptr;
    juce::Time lastWheelTime;
    juce::Component* lastWheelComponent = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KeyEditor)
};
} // namespace oxt
